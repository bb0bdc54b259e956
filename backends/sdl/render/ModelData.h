#pragma once
// A 3D model as plain data, ready to upload: triangles with their colours and pictures. Node
// transforms of the source file are already applied to the positions and normals.

#include <cstdint>
#include <vector>

#include "platform/Math.h"

namespace arbook {

// Interleaved vertex layout shared by every drawn shape: position, normal, texture coordinate
// (v = 0 at the top row of the picture).
struct MeshVertex {
    Vec3 position{0, 0, 0};
    Vec3 normal{0, 0, 1};
    Vec2 texCoord{0, 0};
};

// A picture of the model: tightly packed RGBA rows from the top.
struct ModelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// One drawable part: indexed triangles in one material.
struct ModelPrimitive {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle, each < vertices.size()
    Color baseColor{1, 1, 1, 1};
    int image = -1;  // index into ModelData::images; -1: no picture
};

struct ModelData {
    std::vector<ModelPrimitive> primitives;
    std::vector<ModelImage> images;
};

}  // namespace arbook
