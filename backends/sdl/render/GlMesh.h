#pragma once
// Indexed triangles on the GPU in the MeshVertex layout (attribute 0 position, 1 normal, 2 texture
// coordinate, 3 tangent, 4 joints, 5 joint weights). Needs a current GL context for its whole life.

#include <cstdint>
#include <vector>

#include "backends/sdl/render/ModelData.h"

namespace arbook {

class GlMesh {
public:
    // A mesh whose contents change every frame (lines, the background) when `dynamic`.
    explicit GlMesh(bool dynamic = false);
    ~GlMesh();
    GlMesh(const GlMesh&) = delete;
    GlMesh& operator=(const GlMesh&) = delete;

    // Replaces the triangles; every index must be < vertices.size().
    void upload(const std::vector<MeshVertex>& vertices, const std::vector<std::uint32_t>& indices);
    // Draws the triangles with the program in use.
    void draw() const;
    bool empty() const { return indexCount_ == 0; }

private:
    unsigned vao_ = 0, vbo_ = 0, ebo_ = 0;
    int indexCount_ = 0;
    bool dynamic_ = false;
};

}  // namespace arbook
