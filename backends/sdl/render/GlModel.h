#pragma once
// A model uploaded to the GPU: one mesh per primitive with its material and pictures, and what it
// needs to pose them: the node hierarchy, skins and the file's animations.

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "backends/sdl/render/GlMesh.h"
#include "backends/sdl/render/GlTexture.h"
#include "backends/sdl/render/ModelData.h"

namespace arbook {

// The pictures of one part's material, each null when the material has none.
struct GlMaterialTextures {
    const GlTexture* baseColor = nullptr;
    const GlTexture* metallicRoughness = nullptr;
    const GlTexture* normal = nullptr;
    const GlTexture* occlusion = nullptr;
    const GlTexture* emissive = nullptr;
};

struct GlModelPart {
    std::unique_ptr<GlMesh> mesh;
    Color baseColor{1, 1, 1, 1};
    const GlTexture* texture = nullptr;  // the base colour picture, or none
    ModelMaterial material;
    GlMaterialTextures textures;
    int node = -1;
    int skin = -1;
    Vec3 center{0, 0, 0};
    bool mirrored = false;  // the model's root transform mirrors it: its front faces wind clockwise
};

// The model's parts placed for one draw: each part's matrix in model space (for parts that are not
// skinned: from its rest place to its posed one) and each skin's joint matrices.
struct ModelPose {
    std::vector<Mat4> partMatrices;              // one per part
    std::vector<std::vector<Mat4>> jointMatrices;  // one list per skin
};

class GlModel {
public:
    // Uploads every primitive and picture of `data`.
    explicit GlModel(const ModelData& data);

    const std::vector<GlModelPart>& parts() const { return parts_; }
    bool hasSkins() const { return !data_.skins.empty(); }
    // The pose under the animation called `animation` at `time` seconds; the rest pose when the
    // name is empty or names no animation of the file.
    ModelPose pose(const std::string& animation, double time) const;

private:
    // The texture of `ref`'s picture with its wrap (a picture used with two wraps is uploaded twice).
    const GlTexture* texture(const ModelData& data, const TextureRef& ref);

    ModelData data_;  // nodes, skins and animations (the triangles and pictures are dropped after upload)
    std::vector<Mat4> restInverse_;  // per node: the inverse of its rest world matrix
    Mat4 root_{1.0f}, rootInverse_{1.0f};
    std::map<std::tuple<int, bool, bool>, std::unique_ptr<GlTexture>> textures_;
    std::vector<GlModelPart> parts_;
};

}  // namespace arbook
