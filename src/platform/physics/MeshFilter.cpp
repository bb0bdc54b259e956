/*
 * Registers the model path as scene data and reports an error for a non-empty path whose extension
 * is not a model kind.
 */
#include "platform/physics/MeshFilter.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(MeshFilter) {
    type.about("the shape its node's Renderer draws");
    type.field("mesh", &MeshFilter::mesh,
               "scene data: the model file inside the book; empty: the renderer draws its box")
        .check([](const MeshFilter& m, ReadContext& ctx) {
            if (!m.mesh.empty() && !MeshFilter::isModelFile(m.mesh.path))
                ctx.error("mesh \"" + m.mesh.path + "\" is not a glTF model (.gltf or .glb)");
        });
}

bool MeshFilter::isModelFile(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char outside ASCII may hold. "die.GLB" yields ".glb".
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".gltf" || ext == ".glb";
}

}  // namespace arbook
