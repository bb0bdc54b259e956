/*
 * Turns a .gltf or .glb file into a ModelData of plain triangles, pictures, skins and animations.
 * tinygltf parses the file through callbacks that confine reads to the book folder and decode
 * pictures here. loadGltfModel then fills images, nodes, skins and animations, and last walks the
 * node tree with Flattener, which looks up the images and skins already stored. Accessor data is
 * reached through accessorSpan, so the readers can index without further bounds checks. A failure
 * passes up as false with an error text, and the whole model is dropped.
 */
#include "backends/sdl/render/GltfLoader.h"

#include "backends/sdl/render/ModelPose.h"

#include <stb/stb_image.h>
#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <limits>
#include <set>
#include <stdexcept>

namespace arbook {

namespace fs = std::filesystem;

namespace {

// The longest chain of nested nodes followed; deeper (or cyclic) hierarchies are refused.
constexpr int kMaxNodeDepth = 64;
// Vertices or indices of one accessor; keeps every size computation far from overflow.
constexpr std::size_t kMaxElements = 1u << 24;

struct Reader {
    fs::path root;
    std::string error;  // the first file-system refusal, reported in place of tinygltf's words
};

// Compares whole path components after resolving `..` and symbolic links: with root /a/book, the
// file /a/book2/x is outside although its text starts alike, and so is /a/book/../x. The file lies
// inside when the root's components run out first. A path that cannot be resolved counts as
// outside.
bool insideRoot(const fs::path& root, const fs::path& file) {
    std::error_code ec;
    const fs::path r = fs::weakly_canonical(root, ec);
    if (ec) return false;
    const fs::path f = fs::weakly_canonical(file, ec);
    if (ec) return false;
    auto [ri, fi] = std::mismatch(r.begin(), r.end(), f.begin(), f.end());
    return ri == r.end();
}

bool fileExists(const std::string& path, void* user) {
    auto* reader = static_cast<Reader*>(user);
    if (!insideRoot(reader->root, path)) {
        reader->error = "\"" + path + "\" lies outside the book";
        return false;
    }
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// No expansion of "~" or "$VAR": paths in a model mean what they say.
std::string keepPath(const std::string& path, void*) { return path; }

// Reads a whole file for tinygltf, and for loadGltfModel itself with a .glb. A refusal is written
// both to the Reader, whose text wins in the final message, and to tinygltf's error string.
bool readFile(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
    auto* reader = static_cast<Reader*>(user);
    if (!insideRoot(reader->root, path)) {
        reader->error = "\"" + path + "\" lies outside the book";
        if (err) *err += reader->error;
        return false;
    }
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec || size > kMaxFileBytes) {
        reader->error = ec ? "cannot read \"" + path + "\"" : "\"" + path + "\" is larger than the limit";
        if (err) *err += reader->error;
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    out->resize(static_cast<std::size_t>(size));
    // An empty file skips the read and succeeds with an empty buffer; a file that shrank since its
    // size was taken fails, because read() must deliver every byte.
    if (size > 0 && !in.read(reinterpret_cast<char*>(out->data()), static_cast<std::streamsize>(size))) {
        reader->error = "cannot read \"" + path + "\"";
        if (err) *err += reader->error;
        return false;
    }
    return true;
}

bool refuseWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err += "models are never written";
    return false;
}

// Stands in for tinygltf's own picture decoding, so a model's pictures meet the same limits as
// AssetCache's. The result has four 8-bit components whatever the source held, the form
// loadGltfModel looks for when it copies the images.
bool loadImage(tinygltf::Image* image, const int index, std::string* err, std::string*, int, int,
               const unsigned char* bytes, int size, void*) {
    ModelImage decoded;
    std::string why;
    if (size < 0 || !decodeImage(bytes, static_cast<std::size_t>(size), decoded, why)) {
        if (err) *err += "image " + std::to_string(index) + ": " + why;
        return false;
    }
    image->width = decoded.width;
    image->height = decoded.height;
    image->component = 4;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    image->image = std::move(decoded.rgba);
    return true;
}

// Where an accessor's elements lie, once checked against its buffer view and buffer.
struct Span {
    // Points into the tinygltf model's buffer without owning it, so a Span is valid only while
    // that model lives unchanged.
    const unsigned char* data = nullptr;
    std::size_t stride = 0;
    std::size_t count = 0;
    int componentType = 0;
};

// 0 marks an unknown type; accessorSpan turns it into an element size of 0 and refuses the
// accessor.
std::size_t componentSize(int type) {
    switch (type) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
        case TINYGLTF_COMPONENT_TYPE_INT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
        default: return 0;
    }
}

// Follows accessor, buffer view and buffer, checking each index before using it. `type` is the
// element shape the caller expects; the component type is passed on in `span` for the caller to
// check. `span` is written only on success, and then holds at least one element.
bool accessorSpan(const tinygltf::Model& model, int index, int type, Span& span, std::string& error) {
    const std::string what = "accessor " + std::to_string(index);
    if (index < 0 || static_cast<std::size_t>(index) >= model.accessors.size()) {
        error = what + " does not exist";
        return false;
    }
    const tinygltf::Accessor& a = model.accessors[static_cast<std::size_t>(index)];
    // A sparse accessor replaces some elements from a second list; reading just the base data
    // would give wrong values.
    if (a.sparse.isSparse) {
        error = what + " is sparse (not supported)";
        return false;
    }
    if (a.type != type) {
        error = what + " has the wrong element type";
        return false;
    }
    if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= model.bufferViews.size()) {
        error = what + " has no buffer view";
        return false;
    }
    const tinygltf::BufferView& view = model.bufferViews[static_cast<std::size_t>(a.bufferView)];
    if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model.buffers.size()) {
        error = what + ": its buffer view has no buffer";
        return false;
    }
    const std::vector<unsigned char>& buffer = model.buffers[static_cast<std::size_t>(view.buffer)].data;
    // The length is compared with what remains after the offset, because adding the two could wrap
    // around for huge values.
    if (view.byteOffset > buffer.size() || view.byteLength > buffer.size() - view.byteOffset) {
        error = what + ": its buffer view lies outside its buffer";
        return false;
    }
    const std::size_t components = static_cast<std::size_t>(tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type)));
    const std::size_t element = components * componentSize(a.componentType);
    // Refusing a count of 0 lets later code take the last key time and the bounds of the positions
    // without an emptiness test.
    if (element == 0 || a.count == 0 || a.count > kMaxElements) {
        error = what + " has an unusable component type or count";
        return false;
    }
    // A stride of 0 means tightly packed. For interleaved data the last element counts with its
    // own bytes only: three 12-byte positions at stride 32 need 2 * 32 + 12 = 76 bytes, not 96.
    const std::size_t stride = view.byteStride ? view.byteStride : element;
    if (stride < element || stride > 252) {
        error = what + " has a stride shorter than its elements";
        return false;
    }
    // The last element must end inside the view (sizes are bounded above, so this cannot overflow).
    if (a.byteOffset > view.byteLength || (a.count - 1) * stride + element > view.byteLength - a.byteOffset) {
        error = what + " points outside its buffer";
        return false;
    }
    span.data = buffer.data() + view.byteOffset + a.byteOffset;
    span.stride = stride;
    span.count = a.count;
    span.componentType = a.componentType;
    return true;
}

// Reads float vectors of N components. N and `type` are given separately and must agree:
// accessorSpan checks the file against `type`, while the copy takes N floats per element.
template <int N>
bool readFloats(const tinygltf::Model& model, int index, int type, std::vector<glm::vec<N, float>>& out,
                std::string& error) {
    Span s;
    if (!accessorSpan(model, index, type, s, error)) return false;
    if (s.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT) {
        error = "accessor " + std::to_string(index) + " is not of floats";
        return false;
    }
    out.resize(s.count);
    for (std::size_t i = 0; i < s.count; ++i) std::memcpy(&out[i][0], s.data + i * s.stride, sizeof(float) * N);
    return true;
}

// Four components per element as floats: floats as they are, unsigned integers either as their
// values (`normalized` false: joint indices) or scaled to 0..1 (true: weights).
bool readVec4(const tinygltf::Model& model, int index, bool normalized, std::vector<glm::vec4>& out,
              std::string& error) {
    Span s;
    if (!accessorSpan(model, index, TINYGLTF_TYPE_VEC4, s, error)) return false;
    out.resize(s.count);
    for (std::size_t i = 0; i < s.count; ++i) {
        const unsigned char* p = s.data + i * s.stride;
        for (int c = 0; c < 4; ++c) {
            float v = 0;
            switch (s.componentType) {
                case TINYGLTF_COMPONENT_TYPE_FLOAT:
                    // Float joint indices are refused here, so a fraction or a negative number
                    // cannot get through to the joint check in mesh(), which tests the upper bound
                    // alone.
                    if (!normalized) {
                        error = "accessor " + std::to_string(index) + " holds no unsigned integers";
                        return false;
                    }
                    std::memcpy(&v, p + 4 * c, 4);
                    break;
                // Byte 51 stays 51 as a joint index and becomes 51 / 255 = 0.2 as a weight.
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: v = p[c]; if (normalized) v /= 255.0f; break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    std::uint16_t w;
                    std::memcpy(&w, p + 2 * c, 2);
                    v = normalized ? w / 65535.0f : w;
                    break;
                }
                default: error = "accessor " + std::to_string(index) + " has an unusable component type"; return false;
            }
            out[i][c] = v;
        }
    }
    return true;
}

// Reads a skin's inverse bind matrices. glTF and glm both store matrices column by column, so the
// 16 floats are copied straight across.
bool readMatrices(const tinygltf::Model& model, int index, std::vector<Mat4>& out, std::string& error) {
    Span s;
    if (!accessorSpan(model, index, TINYGLTF_TYPE_MAT4, s, error)) return false;
    if (s.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT) {
        error = "accessor " + std::to_string(index) + " is not of floats";
        return false;
    }
    out.resize(s.count);
    for (std::size_t i = 0; i < s.count; ++i) std::memcpy(glm::value_ptr(out[i]), s.data + i * s.stride, sizeof(float) * 16);
    return true;
}

// Widens 8, 16 and 32-bit indices to 32 bits and checks each against the primitive's vertex count;
// GlMesh::upload and computeTangents rely on that.
bool readIndices(const tinygltf::Model& model, int index, std::size_t vertexCount, std::vector<std::uint32_t>& out,
                 std::string& error) {
    Span s;
    if (!accessorSpan(model, index, TINYGLTF_TYPE_SCALAR, s, error)) return false;
    out.resize(s.count);
    for (std::size_t i = 0; i < s.count; ++i) {
        const unsigned char* p = s.data + i * s.stride;
        std::uint32_t v = 0;
        switch (s.componentType) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: v = *p; break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: { std::uint16_t w; std::memcpy(&w, p, 2); v = w; break; }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: std::memcpy(&v, p, 4); break;
            default: error = "accessor " + std::to_string(index) + " holds no unsigned indices"; return false;
        }
        if (v >= vertexCount) {
            error = "accessor " + std::to_string(index) + " names a vertex past the end";
            return false;
        }
        out[i] = v;
    }
    // Whole triangles only: 8 indices are cut to 6.
    if (out.size() % 3 != 0) out.resize(out.size() - out.size() % 3);
    return true;
}

ModelNode nodeOf(const tinygltf::Node& n) {
    ModelNode node;
    node.name = n.name;
    // A matrix wins over translation, rotation and scale, which are then not read.
    if (n.matrix.size() == 16) {
        node.hasMatrix = true;
        for (int i = 0; i < 16; ++i) glm::value_ptr(node.matrix)[i] = static_cast<float>(n.matrix[static_cast<std::size_t>(i)]);
        return node;
    }
    if (n.translation.size() == 3) node.translation = Vec3(n.translation[0], n.translation[1], n.translation[2]);
    if (n.rotation.size() == 4) {
        // glTF lists a quaternion as x, y, z, w while Quat's constructor takes w first.
        // Normalising keeps a length slightly off 1 from distorting the node.
        node.rotation = glm::normalize(Quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                                            static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])));
    }
    if (n.scale.size() == 3) node.scale = Vec3(n.scale[0], n.scale[1], n.scale[2]);
    return node;
}

Mat4 localMatrix(const tinygltf::Node& n) { return restLocalMatrix(nodeOf(n)); }

// Tangents from the triangles' texture coordinates, for normal maps of meshes that bring none.
void computeTangents(ModelPrimitive& prim) {
    // Per vertex, the sums of the directions in which u and v grow over the triangles that share
    // it, so neighbouring triangles blend.
    std::vector<Vec3> tan(prim.vertices.size(), Vec3(0)), bit(prim.vertices.size(), Vec3(0));
    for (std::size_t i = 0; i + 2 < prim.indices.size(); i += 3) {
        const std::uint32_t a = prim.indices[i], b = prim.indices[i + 1], c = prim.indices[i + 2];
        const MeshVertex &va = prim.vertices[a], &vb = prim.vertices[b], &vc = prim.vertices[c];
        // Solves the two edges for the directions of u and v. With corners (0,0,0), (1,0,0),
        // (0,1,0) and texture coordinates (0,0), (1,0), (0,1), det is 1, t is (1,0,0) and bt is
        // (0,1,0).
        const Vec3 e1 = vb.position - va.position, e2 = vc.position - va.position;
        const Vec2 d1 = vb.texCoord - va.texCoord, d2 = vc.texCoord - va.texCoord;
        const float det = d1.x * d2.y - d2.x * d1.y;
        // Texture coordinates that span no area give no direction and would divide by zero, so the
        // triangle adds nothing.
        if (std::abs(det) < 1e-12f) continue;
        const float r = 1.0f / det;
        const Vec3 t = (e1 * d2.y - e2 * d1.y) * r, bt = (e2 * d1.x - e1 * d2.x) * r;
        for (std::uint32_t v : {a, b, c}) {
            tan[v] += t;
            bit[v] += bt;
        }
    }
    for (std::size_t i = 0; i < prim.vertices.size(); ++i) {
        MeshVertex& v = prim.vertices[i];
        // Removes the part along the normal, so the tangent stays at right angles to it after the
        // blending.
        Vec3 t = tan[i] - v.normal * glm::dot(v.normal, tan[i]);
        if (glm::dot(t, t) < 1e-20f) {
            // No usable texture direction: any tangent at right angles to the normal.
            t = glm::cross(v.normal, std::abs(v.normal.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 1, 0));
        }
        t = glm::normalize(t);
        // w tells which way the bitangent points relative to cross(normal, tangent). For the
        // triangle with t (1,0,0) and normal +Z the cross product is (0,1,0): bt (0,1,0) agrees
        // and gives 1, while v running the other way makes bt (0,-1,0) and w -1.
        const float w = glm::dot(glm::cross(v.normal, t), bit[i]) < 0 ? -1.0f : 1.0f;
        v.tangent = glm::vec4(t, w);
    }
}

// Walks the node tree and writes the triangle primitives it meets into ModelData, with the world
// transform applied to unskinned vertices. A mesh used by two nodes is therefore stored twice.
// Skins and images must already be in `out`, and both references must outlive the walk.
class Flattener {
public:
    Flattener(const tinygltf::Model& model, ModelData& out) : model_(model), out_(out) {}

    // Depth first: the node's own mesh, then its children with this node's world matrix as their
    // parent. The first failure ends the whole walk and leaves partial output behind, which
    // loadGltfModel drops.
    bool node(int index, const Mat4& parent, int depth, std::string& error) {
        if (index < 0 || static_cast<std::size_t>(index) >= model_.nodes.size()) {
            error = "node " + std::to_string(index) + " does not exist";
            return false;
        }
        // onPath_ holds the nodes from the root down to here, so inserting one that is already
        // there means a cycle. The depth limit bounds the recursion: roots start at 0, so a chain
        // of 65 nodes passes and the 66th is refused.
        if (depth > kMaxNodeDepth || !onPath_.insert(index).second) {
            error = "node " + std::to_string(index) + " is its own ancestor or nested too deep";
            return false;
        }
        const tinygltf::Node& n = model_.nodes[static_cast<std::size_t>(index)];
        const Mat4 world = parent * localMatrix(n);
        if (n.mesh >= 0 && !mesh(index, n.mesh, n.skin, world, error)) return false;
        for (int child : n.children) {
            if (!node(child, world, depth + 1, error)) return false;
        }
        // Taken off again so that another branch may reach the same node; only an ancestor counts
        // as a cycle.
        onPath_.erase(index);
        return true;
    }

private:
    // Builds one ModelPrimitive per triangle primitive, in steps that depend on each other: check
    // the attributes, place the vertices, read indices, resolve the material, then derive tangents
    // and centre. node() has already ruled out a negative `index`.
    bool mesh(int nodeIndex, int index, int skin, const Mat4& world, std::string& error) {
        if (static_cast<std::size_t>(index) >= model_.meshes.size()) {
            error = "mesh " + std::to_string(index) + " does not exist";
            return false;
        }
        if (skin >= 0 && static_cast<std::size_t>(skin) >= out_.skins.size()) {
            error = "skin " + std::to_string(skin) + " does not exist";
            return false;
        }
        // Normals need the inverse transpose to stay at right angles under uneven scale: scaling X
        // by 2 turns the surface direction (1,-1,0) into (2,-1,0), and the normal (1,1,0) must
        // become (0.5,1,0), whose dot product with it is 0.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(world)));
        for (const tinygltf::Primitive& p : model_.meshes[static_cast<std::size_t>(index)].primitives) {
            // -1 is the mode of a tinygltf primitive that was given none, and glTF's default is
            // triangles. Triangle strips and fans are passed over as well.
            if (p.mode != -1 && p.mode != TINYGLTF_MODE_TRIANGLES) continue;  // points and lines are not drawn
            ModelPrimitive prim;
            prim.node = nodeIndex;
            std::vector<Vec3> positions, normals;
            std::vector<Vec2> texCoords;
            std::vector<glm::vec4> tangents, joints, weights;
            const auto attr = [&p](const char* name) {
                auto it = p.attributes.find(name);
                return it == p.attributes.end() ? -1 : it->second;
            };
            if (attr("POSITION") < 0) {
                error = "a primitive of mesh " + std::to_string(index) + " has no positions";
                return false;
            }
            if (!readFloats<3>(model_, attr("POSITION"), TINYGLTF_TYPE_VEC3, positions, error)) return false;
            if (attr("NORMAL") >= 0 && !readFloats<3>(model_, attr("NORMAL"), TINYGLTF_TYPE_VEC3, normals, error)) return false;
            if (attr("TEXCOORD_0") >= 0 &&
                !readFloats<2>(model_, attr("TEXCOORD_0"), TINYGLTF_TYPE_VEC2, texCoords, error))
                return false;
            if (attr("TANGENT") >= 0 && !readFloats<4>(model_, attr("TANGENT"), TINYGLTF_TYPE_VEC4, tangents, error))
                return false;
            // Skinning needs the node's skin and both attributes; with one missing the primitive
            // is treated as rigid and its node places it.
            const bool skinned = skin >= 0 && attr("JOINTS_0") >= 0 && attr("WEIGHTS_0") >= 0;
            if (skinned && (!readVec4(model_, attr("JOINTS_0"), false, joints, error) ||
                            !readVec4(model_, attr("WEIGHTS_0"), true, weights, error)))
                return false;
            // An absent attribute is fine, but one that is present must cover every position,
            // since the vertex loop indexes all the lists with one counter.
            const auto fits = [&positions](const auto& v) { return v.empty() || v.size() == positions.size(); };
            if (!fits(normals) || !fits(texCoords) || !fits(tangents) || !fits(joints) || !fits(weights)) {
                error = "a primitive of mesh " + std::to_string(index) + " has attributes of different lengths";
                return false;
            }
            if (skinned) {
                prim.skin = skin;
                // All four indices of a vertex are checked, even where the weight is 0: with 4
                // joints, 3 passes and 4 is refused.
                const float jointCount = static_cast<float>(out_.skins[static_cast<std::size_t>(skin)].joints.size());
                for (const glm::vec4& j : joints) {
                    if (j.x >= jointCount || j.y >= jointCount || j.z >= jointCount || j.w >= jointCount) {
                        error = "a primitive of mesh " + std::to_string(index) + " names a joint its skin does not have";
                        return false;
                    }
                }
            }
            // A skinned primitive stays in its bind space: its joints place it, not its node.
            const Mat4 place = skinned ? Mat4(1.0f) : world;
            const glm::mat3 turn = skinned ? glm::mat3(1.0f) : normalMatrix;
            prim.vertices.resize(positions.size());
            for (std::size_t i = 0; i < positions.size(); ++i) {
                MeshVertex& v = prim.vertices[i];
                // Unskinned positions end up as root * rest world * position, the form that
                // GlModel::pose undoes.
                v.position = Vec3(place * glm::vec4(positions[i], 1.0f));
                if (!normals.empty()) v.normal = glm::normalize(turn * normals[i]);
                if (!texCoords.empty()) v.texCoord = texCoords[i];
                // A tangent runs along the surface, so it turns with the plain matrix and not with
                // the normals' one. Its w is a side, not a coordinate, and is reduced to 1 or -1.
                if (!tangents.empty()) v.tangent = glm::vec4(glm::normalize(glm::mat3(place) * Vec3(tangents[i])), tangents[i].w < 0 ? -1.0f : 1.0f);
                if (skinned) {
                    v.joints = joints[i];
                    const float sum = weights[i].x + weights[i].y + weights[i].z + weights[i].w;
                    // Scales the weights to sum to 1, so (0.5, 0.3, 0, 0) becomes (0.625, 0.375,
                    // 0, 0). A vertex whose weights are all 0 follows its first joint instead of
                    // dividing by zero.
                    v.weights = sum > 0 ? weights[i] / sum : glm::vec4(1, 0, 0, 0);
                }
            }
            if (p.indices >= 0) {
                if (!readIndices(model_, p.indices, positions.size(), prim.indices, error)) return false;
            } else {
                // Without indices each three vertices in order form a triangle, and one or two
                // left over are not drawn.
                prim.indices.resize(positions.size() - positions.size() % 3);
                for (std::size_t i = 0; i < prim.indices.size(); ++i) prim.indices[i] = static_cast<std::uint32_t>(i);
            }
            if (!material(p.material, prim, error)) return false;
            // Comes after the indices and the material: it walks the triangles, and runs only when
            // a normal map is present.
            if (tangents.empty() && prim.material.normalTexture.present()) computeTangents(prim);
            // Starts inverted, so the first vertex sets both bounds; there is at least one, as
            // accessorSpan refuses empty accessors.
            Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
            for (const MeshVertex& v : prim.vertices) {
                lo = glm::min(lo, v.position);
                hi = glm::max(hi, v.position);
            }
            prim.center = (lo + hi) * 0.5f;
            out_.primitives.push_back(std::move(prim));
        }
        return true;
    }

    // The picture of texture `texture`, with its sampler's wrap and the KHR_texture_transform of
    // `extensions`.
    bool textureRef(int texture, const tinygltf::ExtensionMap& extensions, TextureRef& ref, std::string& error) {
        if (texture < 0) return true;
        if (static_cast<std::size_t>(texture) >= model_.textures.size()) {
            error = "texture " + std::to_string(texture) + " does not exist";
            return false;
        }
        const tinygltf::Texture& t = model_.textures[static_cast<std::size_t>(texture)];
        const int source = t.source;
        // An image that loadGltfModel did not take over has an empty entry in out_.images, which
        // is an error only once a texture used by a material names it.
        if (source < 0 || static_cast<std::size_t>(source) >= out_.images.size() || out_.images[static_cast<std::size_t>(source)].rgba.empty()) {
            error = "texture " + std::to_string(texture) + " has no decoded picture";
            return false;
        }
        ref.image = source;
        if (t.sampler >= 0 && static_cast<std::size_t>(t.sampler) < model_.samplers.size()) {
            const tinygltf::Sampler& s = model_.samplers[static_cast<std::size_t>(t.sampler)];
            // Everything but clamp counts as repeat, mirrored repeat included. Without a sampler
            // `ref` keeps its own defaults.
            ref.repeatS = s.wrapS != TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE;
            ref.repeatT = s.wrapT != TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE;
        }
        if (auto it = extensions.find("KHR_texture_transform"); it != extensions.end() && it->second.IsObject()) {
            const tinygltf::Value& x = it->second;
            const auto pair = [&x](const char* key, Vec2 fallback) {
                const tinygltf::Value& v = x.Get(key);
                if (!v.IsArray() || v.ArrayLen() != 2 || !v.Get(0).IsNumber() || !v.Get(1).IsNumber()) return fallback;
                return Vec2(v.Get(0).GetNumberAsDouble(), v.Get(1).GetNumberAsDouble());
            };
            const Vec2 offset = pair("offset", {0, 0}), scale = pair("scale", {1, 1});
            const float rotation = x.Get("rotation").IsNumber() ? static_cast<float>(x.Get("rotation").GetNumberAsDouble()) : 0.0f;
            glm::mat3 translate(1.0f), rotate(1.0f), stretch(1.0f);
            translate[2] = glm::vec3(offset, 1.0f);
            rotate[0] = glm::vec3(std::cos(rotation), -std::sin(rotation), 0);
            rotate[1] = glm::vec3(std::sin(rotation), std::cos(rotation), 0);
            stretch[0][0] = scale.x;
            stretch[1][1] = scale.y;
            // Applied right to left: scale, rotate, offset. With scale 2, no rotation and offset
            // (0.5, 0), u = 0.25 becomes 0.5 + 0.5 = 1. A quarter turn alone takes (1, 0) to (0,
            // -1).
            ref.uvTransform = translate * rotate * stretch;
        }
        return true;
    }

    bool material(int index, ModelPrimitive& prim, std::string& error) {
        if (index < 0) return true;  // the default material: white, no picture
        if (static_cast<std::size_t>(index) >= model_.materials.size()) {
            error = "material " + std::to_string(index) + " does not exist";
            return false;
        }
        const tinygltf::Material& m = model_.materials[static_cast<std::size_t>(index)];
        const tinygltf::PbrMetallicRoughness& pbr = m.pbrMetallicRoughness;
        ModelMaterial& out = prim.material;
        if (pbr.baseColorFactor.size() == 4) {
            prim.baseColor = {static_cast<float>(pbr.baseColorFactor[0]), static_cast<float>(pbr.baseColorFactor[1]),
                              static_cast<float>(pbr.baseColorFactor[2]), static_cast<float>(pbr.baseColorFactor[3])};
        }
        if (!textureRef(pbr.baseColorTexture.index, pbr.baseColorTexture.extensions, out.baseColorTexture, error)) return false;
        // Repeated outside the material because GlModel takes the base picture's index from here.
        prim.image = out.baseColorTexture.image;
        out.metallic = static_cast<float>(pbr.metallicFactor);
        out.roughness = static_cast<float>(pbr.roughnessFactor);
        if (!textureRef(pbr.metallicRoughnessTexture.index, pbr.metallicRoughnessTexture.extensions,
                        out.metallicRoughnessTexture, error) ||
            !textureRef(m.normalTexture.index, m.normalTexture.extensions, out.normalTexture, error) ||
            !textureRef(m.occlusionTexture.index, m.occlusionTexture.extensions, out.occlusionTexture, error) ||
            !textureRef(m.emissiveTexture.index, m.emissiveTexture.extensions, out.emissiveTexture, error))
            return false;
        out.normalScale = static_cast<float>(m.normalTexture.scale);
        out.occlusionStrength = static_cast<float>(m.occlusionTexture.strength);
        if (m.emissiveFactor.size() == 3) out.emissive = Vec3(m.emissiveFactor[0], m.emissiveFactor[1], m.emissiveFactor[2]);
        out.alphaMode = m.alphaMode == "BLEND" ? AlphaMode::Blend : m.alphaMode == "MASK" ? AlphaMode::Mask : AlphaMode::Opaque;
        out.alphaCutoff = static_cast<float>(m.alphaCutoff);
        out.doubleSided = m.doubleSided;
        out.unlit = m.extensions.count("KHR_materials_unlit") > 0;
        return true;
    }

    const tinygltf::Model& model_;
    ModelData& out_;
    std::set<int> onPath_;
};

// The skins of the file: joints that exist, one inverse bind matrix per joint (identity when the
// file gives none), no more joints than a skinned draw can move.
bool readSkins(const tinygltf::Model& model, ModelData& data, std::string& error) {
    for (std::size_t i = 0; i < model.skins.size(); ++i) {
        const tinygltf::Skin& s = model.skins[i];
        const std::string what = "skin " + std::to_string(i);
        ModelSkin skin;
        if (s.joints.empty() || s.joints.size() > kMaxJoints) {
            error = what + " has " + std::to_string(s.joints.size()) + " joints (1 to " + std::to_string(kMaxJoints) +
                    " can be drawn)";
            return false;
        }
        for (int j : s.joints) {
            // Checked here because GlModel::pose indexes the node matrices with these numbers
            // unchecked.
            if (j < 0 || static_cast<std::size_t>(j) >= model.nodes.size()) {
                error = what + " names a joint node that does not exist";
                return false;
            }
        }
        skin.joints = s.joints;
        if (s.inverseBindMatrices >= 0) {
            if (!readMatrices(model, s.inverseBindMatrices, skin.inverseBind, error)) return false;
            // More matrices than joints are cut to fit, fewer are refused: pose() reads one per
            // joint.
            if (skin.inverseBind.size() < skin.joints.size()) {
                error = what + " has fewer inverse bind matrices than joints";
                return false;
            }
            skin.inverseBind.resize(skin.joints.size());
        } else {
            skin.inverseBind.assign(skin.joints.size(), Mat4(1.0f));
        }
        data.skins.push_back(std::move(skin));
    }
    return true;
}

// The file's animations of node translation, rotation and scale (morph-target weights are not
// drawn, so their channels are left out).
bool readAnimations(const tinygltf::Model& model, ModelData& data, std::string& error) {
    for (std::size_t a = 0; a < model.animations.size(); ++a) {
        const tinygltf::Animation& src = model.animations[a];
        ModelAnimation anim;
        // A nameless animation is called after its position, such as animation0 for the first, so
        // that it can be asked for by name.
        anim.name = src.name.empty() ? "animation" + std::to_string(a) : src.name;
        const std::string what = "animation \"" + anim.name + "\"";
        for (const tinygltf::AnimationChannel& c : src.channels) {
            ModelChannel channel;
            if (c.target_path == "translation") channel.path = ChannelPath::Translation;
            else if (c.target_path == "rotation") channel.path = ChannelPath::Rotation;
            else if (c.target_path == "scale") channel.path = ChannelPath::Scale;
            else continue;
            // Reached only by channels that are kept, so a channel with another target cannot make
            // the file fail here.
            if (c.target_node < 0 || static_cast<std::size_t>(c.target_node) >= model.nodes.size() ||
                c.sampler < 0 || static_cast<std::size_t>(c.sampler) >= src.samplers.size()) {
                error = what + " has a channel without its node or sampler";
                return false;
            }
            channel.node = c.target_node;
            const tinygltf::AnimationSampler& s = src.samplers[static_cast<std::size_t>(c.sampler)];
            channel.interpolation = s.interpolation == "STEP"          ? Interpolation::Step
                                    : s.interpolation == "CUBICSPLINE" ? Interpolation::CubicSpline
                                                                       : Interpolation::Linear;
            std::vector<glm::vec<1, float>> times;
            if (!readFloats<1>(model, s.input, TINYGLTF_TYPE_SCALAR, times, error)) return false;
            for (std::size_t i = 0; i < times.size(); ++i) {
                // Equal times are refused too: 0, 0.5, 0.5 fails at the third key. Strictly rising
                // times leave no zero-length gap between two keys.
                if (!std::isfinite(times[i].x) || times[i].x < 0 || (i > 0 && !(times[i].x > times[i - 1].x))) {
                    error = what + ": its key times are not ascending";
                    return false;
                }
                channel.times.push_back(times[i].x);
            }
            if (channel.path == ChannelPath::Rotation) {
                if (!readFloats<4>(model, s.output, TINYGLTF_TYPE_VEC4, channel.values, error)) return false;
            } else {
                std::vector<Vec3> values;
                if (!readFloats<3>(model, s.output, TINYGLTF_TYPE_VEC3, values, error)) return false;
                for (const Vec3& v : values) channel.values.emplace_back(v, 0.0f);
            }
            // A cubic spline stores an in-tangent, a value and an out-tangent per key, so 4 keys
            // need 12 values against 4 for the other kinds.
            const std::size_t perKey = channel.interpolation == Interpolation::CubicSpline ? 3 : 1;
            if (channel.values.size() != channel.times.size() * perKey) {
                error = what + " has a sampler whose values do not match its key times";
                return false;
            }
            // The animation lasts until the latest key of its kept channels. back() is valid,
            // since accessorSpan gave at least one time, and is the largest, since the times
            // ascend.
            anim.length = std::max(anim.length, channel.times.back());
            anim.channels.push_back(std::move(channel));
        }
        data.animations.push_back(std::move(anim));
    }
    return true;
}

// Checks the chunk layout of a binary glTF before tinygltf reads it: tinygltf 2.7's own check of the
// BIN chunk leaves out the chunk's 8-byte header, so a file whose BIN chunk claims 8 bytes too many
// would be read past its end.
bool glbLayoutFits(const std::vector<unsigned char>& bytes, std::string& error) {
    // Reads 32 bits but returns 64, so the sums below cannot wrap whatever lengths the file
    // claims. The caller must make sure that four bytes are there.
    const auto word = [&bytes](std::size_t at) {
        std::uint32_t v = 0;
        std::memcpy(&v, bytes.data() + at, 4);  // little-endian, as is every machine this runs on
        return std::uint64_t{v};
    };
    // 20 bytes are the 12-byte file header and the 8-byte header of the JSON chunk; with fewer,
    // word(8) and word(12) could read past the end.
    if (bytes.size() < 20 || std::memcmp(bytes.data(), "glTF", 4) != 0) {
        error = "not a binary glTF file";
        return false;
    }
    const std::uint64_t length = word(8), jsonEnd = 20 + word(12);
    if (length > bytes.size() || jsonEnd > length) {
        error = "its chunks reach past the end of the file";
        return false;
    }
    if (jsonEnd == length) return true;  // no BIN chunk
    // With a stated length of 160 and jsonEnd at 120, the BIN chunk has 8 bytes of header and room
    // for 32: a claim of 40 gives 168 and is refused. The first test has to come first, as it
    // makes sure that word(jsonEnd) can be read.
    if (jsonEnd + 8 > length || jsonEnd + 8 + word(jsonEnd) > length) {
        error = "its BIN chunk reaches past the end of the file";
        return false;
    }
    return true;
}

}  // namespace

// Decodes a picture to 8-bit RGBA, for model images and for AssetCache's textures. `out` is
// written only on success; on failure `error` says why.
bool decodeImage(const unsigned char* bytes, std::size_t size, ModelImage& out, std::string& error) {
    if (size == 0 || size > kMaxFileBytes) {
        error = "picture data is empty or too large";
        return false;
    }
    int w = 0, h = 0, channels = 0;
    // stb takes the length as an int, so kMaxFileBytes has to stay within int's range.
    const int length = static_cast<int>(size);
    // The size comes from the header first, so that a huge picture is refused before it is decoded.
    if (!stbi_info_from_memory(bytes, length, &w, &h, &channels)) {
        error = std::string("not a picture that can be read: ") + stbi_failure_reason();
        return false;
    }
    if (w < 1 || h < 1 || w > kMaxImageSide || h > kMaxImageSide) {
        error = "picture of " + std::to_string(w) + "x" + std::to_string(h) + " pixels is larger than " +
                std::to_string(kMaxImageSide) + " on a side";
        return false;
    }
    // The last argument asks for four channels, whatever `channels` reports for the file; the copy
    // below counts on four bytes per pixel.
    unsigned char* pixels = stbi_load_from_memory(bytes, length, &w, &h, &channels, 4);
    if (!pixels) {
        error = std::string("picture cannot be decoded: ") + stbi_failure_reason();
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(pixels);
    return true;
}

// nullopt comes with an `error` that starts with the file's name. tinygltf's model is a local, so
// everything the result needs is copied out of it.
std::optional<ModelData> loadGltfModel(const fs::path& file, const fs::path& root, std::string& error) {
    const std::string name = file.string();
    Reader reader{root, {}};
    tinygltf::TinyGLTF loader;
    loader.SetFsCallbacks({&fileExists, &keepPath, &readFile, &refuseWrite, &reader});
    loader.SetImageLoader(&loadImage, nullptr);
    tinygltf::Model model;
    std::string err, warn;
    std::string ext = file.extension().string();
    // Lower case, so that .GLB is read as binary too; every other extension is parsed as text
    // glTF.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    bool ok = false;
    // tinygltf throws on some damaged files (std::out_of_range from a buffer it indexes before checking
    // it): a throw is a refused file like any other, never an end of the app.
    try {
        if (ext == ".glb") {
            std::vector<unsigned char> bytes;
            std::string why;
            // The .glb is read here, through the same checks as external files, so that its layout
            // can be tested before tinygltf sees the bytes.
            if (!readFile(&bytes, &why, name, &reader)) {
                error = name + ": " + reader.error;
                return std::nullopt;
            }
            if (!glbLayoutFits(bytes, why)) {
                error = name + ": " + why;
                return std::nullopt;
            }
            ok = loader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(), static_cast<unsigned>(bytes.size()),
                                             file.parent_path().string());
        } else {
            ok = loader.LoadASCIIFromFile(&model, &err, &warn, name);
        }
    } catch (const std::exception& e) {
        error = name + ": damaged glTF file (" + e.what() + ")";
        return std::nullopt;
    }
    if (!ok) {
        while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
        // A refusal by the file callbacks names the real cause, so it goes before tinygltf's own
        // message.
        error = name + ": " + (reader.error.empty() ? (err.empty() ? "not a glTF file" : err) : reader.error);
        return std::nullopt;
    }
    ModelData data;
    data.images.reserve(model.images.size());
    for (const tinygltf::Image& img : model.images) {
        ModelImage image;
        // Only pictures decoded here to 8-bit RGBA are kept; their size must match what was decoded.
        if (img.component == 4 && img.bits == 8 && img.width > 0 && img.height > 0 &&
            img.image.size() == static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 4) {
            image.width = img.width;
            image.height = img.height;
            image.rgba = img.image;
        }
        // Pushed even when empty: textures refer to images by position, and a gap would shift the
        // later ones.
        data.images.push_back(std::move(image));
    }
    std::vector<int> roots;
    if (!model.scenes.empty()) {
        const int scene = model.defaultScene >= 0 && static_cast<std::size_t>(model.defaultScene) < model.scenes.size()
                              ? model.defaultScene
                              : 0;
        roots = model.scenes[static_cast<std::size_t>(scene)].nodes;
    } else {
        // No scene: every node that is nobody's child is a root.
        std::vector<bool> isChild(model.nodes.size());
        for (const auto& n : model.nodes) {
            for (int c : n.children) {
                if (c >= 0 && static_cast<std::size_t>(c) < isChild.size()) isChild[static_cast<std::size_t>(c)] = true;
            }
        }
        for (std::size_t i = 0; i < isChild.size(); ++i) {
            if (!isChild[i]) roots.push_back(static_cast<int>(i));
        }
    }
    // All nodes are kept, those outside the chosen scene too, because skins, channels and
    // primitives name nodes by their index in the file.
    data.nodes.reserve(model.nodes.size());
    for (const tinygltf::Node& n : model.nodes) data.nodes.push_back(nodeOf(n));
    for (std::size_t i = 0; i < model.nodes.size(); ++i) {
        for (int c : model.nodes[i].children) {
            if (c >= 0 && static_cast<std::size_t>(c) < data.nodes.size()) data.nodes[static_cast<std::size_t>(c)].parent = static_cast<int>(i);
        }
    }
    {
        std::string why;
        if (!readSkins(model, data, why) || !readAnimations(model, data, why)) {
            error = name + ": " + why;
            return std::nullopt;
        }
    }
    // Both the walk's starting matrix and part of the result, so that GlModel can take it off
    // again when it poses parts.
    data.root = glm::scale(Mat4(1.0f), Vec3(-1, 1, 1));
    Flattener flattener(model, data);
    for (int root : roots) {
        std::string why;
        // glTF is right-handed and the scene left-handed: X is negated at the root (positions, normals
        // and node transforms with them), so a model looks as its author drew it, its front (+Z) and
        // up (+Y) kept. The mirror reverses the triangles' winding: the renderer counts it (root)
        // when it tells front faces from back ones.
        if (!flattener.node(root, data.root, 0, why)) {
            error = name + ": " + why;
            return std::nullopt;
        }
    }
    // Reached when the scene has no mesh, or only points, lines, strips or fans.
    if (data.primitives.empty()) {
        error = name + ": no triangles to draw";
        return std::nullopt;
    }
    return data;
}

}  // namespace arbook
