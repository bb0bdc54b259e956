#pragma once
// A 3D model as plain data, ready to upload: triangles with their materials and pictures, the node
// hierarchy with its rest pose, skins and the file's own animations. The rest-pose node transforms
// are already applied to the positions and normals of primitives that are not skinned; a skinned
// primitive keeps its positions in the skin's bind space (its joints place it).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace arbook {

// Interleaved vertex layout shared by every drawn shape: position, normal, texture coordinate
// (v = 0 at the top row of the picture), tangent (xyz, w the bitangent's sign), then for skinned
// meshes up to four joints (indices into the skin's joint list) and their weights.
struct MeshVertex {
    Vec3 position{0, 0, 0};
    Vec3 normal{0, 0, 1};
    Vec2 texCoord{0, 0};
    glm::vec4 tangent{1, 0, 0, 1};
    glm::vec4 joints{0, 0, 0, 0};
    glm::vec4 weights{0, 0, 0, 0};
};

// A picture of the model: tightly packed RGBA rows from the top.
struct ModelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// One of a material's pictures: which image, how it wraps, and the texture-coordinate transform
// (offset, rotation and scale) applied before it is sampled.
struct TextureRef {
    int image = -1;  // index into ModelData::images; -1: none
    bool repeatS = true, repeatT = true;  // false: clamped to the edge (mirrored repeat is taken as repeat)
    glm::mat3 uvTransform{1.0f};
    bool present() const { return image >= 0; }
};

enum class AlphaMode { Opaque, Mask, Blend };

// A metallic-roughness material. Base colour and its picture stay on the primitive (baseColor,
// image, baseColorTexture carries the picture's wrap and transform).
struct ModelMaterial {
    TextureRef baseColorTexture;
    float metallic = 1, roughness = 1;
    TextureRef metallicRoughnessTexture;  // roughness in green, metalness in blue
    TextureRef normalTexture;
    float normalScale = 1;
    TextureRef occlusionTexture;  // in red
    float occlusionStrength = 1;
    Vec3 emissive{0, 0, 0};
    TextureRef emissiveTexture;
    AlphaMode alphaMode = AlphaMode::Opaque;
    float alphaCutoff = 0.5f;
    bool doubleSided = false;
    bool unlit = false;  // shows its base colour as it is, with no light
};

// One drawable part: indexed triangles in one material.
struct ModelPrimitive {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle, each < vertices.size()
    Color baseColor{1, 1, 1, 1};
    int image = -1;  // the base colour picture: index into ModelData::images; -1: no picture
    ModelMaterial material;
    int node = -1;  // the node whose mesh it is
    int skin = -1;  // index into ModelData::skins; -1: not skinned
    Vec3 center{0, 0, 0};  // of its vertices' bounds, in the model's space at rest (sorts see-through parts)
};

// A node of the file's hierarchy in its rest pose (the local transform as translation, rotation and
// scale, or as a matrix when the file gives one; only the first form can be animated).
struct ModelNode {
    std::string name;
    int parent = -1;
    Vec3 translation{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1, 1, 1};
    bool hasMatrix = false;
    Mat4 matrix{1.0f};
};

struct ModelSkin {
    std::vector<int> joints;         // node indices
    std::vector<Mat4> inverseBind;   // one per joint
};

enum class ChannelPath { Translation, Rotation, Scale };
enum class Interpolation { Linear, Step, CubicSpline };

// Keyframes of one property of one node. CubicSpline keeps three values per key (in-tangent,
// value, out-tangent); rotations are quaternions (x, y, z, w), the others use xyz.
struct ModelChannel {
    int node = 0;
    ChannelPath path = ChannelPath::Translation;
    Interpolation interpolation = Interpolation::Linear;
    std::vector<float> times;  // ascending
    std::vector<glm::vec4> values;
};

struct ModelAnimation {
    std::string name;
    float length = 0;  // seconds: the last key time of any channel
    std::vector<ModelChannel> channels;
};

struct ModelData {
    // The transform the reader puts above the file's roots (glTF's right-handed axes to the scene's
    // left-handed ones). It is in the positions of primitives that are not skinned; poses apply it
    // to skinned and animated parts.
    Mat4 root{1.0f};
    std::vector<ModelPrimitive> primitives;
    std::vector<ModelImage> images;
    std::vector<ModelNode> nodes;
    std::vector<ModelSkin> skins;
    std::vector<ModelAnimation> animations;
};

}  // namespace arbook
