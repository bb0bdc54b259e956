#pragma once
// Geometry the renderer makes itself rather than loads: the box, camera-facing line bands and the
// full-screen background.

#include <cstdint>
#include <vector>

#include "backends/sdl/render/ModelData.h"

namespace arbook {

struct ShapeData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
};

// A unit cube around the origin: 6 faces of 2 triangles, outward normals, each face showing the
// whole picture upright (v = 0 at its top edge).
ShapeData unitCube();

// Appends the band of a polyline of world points, `width` wide, turned to face a viewer at `eye`
// (for an orthographic view, pass eye = a point far back along the view direction). Segments of
// no length, or seen exactly end on, are left out.
void appendLineBand(const std::vector<Vec3>& points, float width, const Vec3& eye, ShapeData& out);

// The part of a picture of `imageWidth` x `imageHeight` that fills a screen of `screenWidth` x
// `screenHeight` without stretching: the picture's centre, cropped on the long side. Returned as
// (u0, v0, u1, v1) in texture coordinates.
glm::vec4 aspectFillCrop(int imageWidth, int imageHeight, int screenWidth, int screenHeight);

// `crop` (as aspectFillCrop gives it) of a picture of `imageWidth` x `imageHeight` shown on a screen
// of `screenWidth` x `screenHeight`, narrowed where bilinear filtering would read past the picture's
// edge: the outermost pixels then sample at most as far out as the edge texels' centres (half a texel
// in), so the filter never has to clamp its reads, which a rasterizer can do much faster. An axis
// shown at its own size (each pixel one texel) is left as it is.
glm::vec4 insideSampleCrop(const glm::vec4& crop, int imageWidth, int imageHeight, int screenWidth, int screenHeight);

// Two triangles covering the whole of clip space, showing `crop` of a picture (top of the picture
// at the top of the screen).
ShapeData screenQuad(const glm::vec4& crop);

}  // namespace arbook
