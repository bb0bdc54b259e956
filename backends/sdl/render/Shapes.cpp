#include "backends/sdl/render/Shapes.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/tracker/TargetPose.h"

namespace arbook {

namespace {

void addQuad(ShapeData& s, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& normal,
             const glm::vec4& uv = {0, 0, 1, 1}) {
    // a top-left, b top-right, c bottom-right, d bottom-left as the picture is seen.
    const auto base = static_cast<std::uint32_t>(s.vertices.size());
    s.vertices.push_back({a, normal, {uv.x, uv.y}});
    s.vertices.push_back({b, normal, {uv.z, uv.y}});
    s.vertices.push_back({c, normal, {uv.z, uv.w}});
    s.vertices.push_back({d, normal, {uv.x, uv.w}});
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) s.indices.push_back(base + i);
}

}  // namespace

ShapeData unitCube() {
    ShapeData s;
    const float h = 0.5f;
    // Each face seen from outside, its top edge towards +Y (towards +Z for the top and bottom faces), in
    // the scene's left-handed axes (+X right when seen from -Z).
    addQuad(s, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {-h, -h, -h}, {0, 0, -1});  // -Z, seen by a camera on -Z looking along +Z
    addQuad(s, {h, h, h}, {-h, h, h}, {-h, -h, h}, {h, -h, h}, {0, 0, 1});
    addQuad(s, {h, h, -h}, {h, h, h}, {h, -h, h}, {h, -h, -h}, {1, 0, 0});
    addQuad(s, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-h, -h, h}, {-1, 0, 0});
    addQuad(s, {-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h}, {0, 1, 0});
    addQuad(s, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
    return s;
}

void appendLineBand(const std::vector<Vec3>& points, float width, const Vec3& eye, ShapeData& out) {
    const float half = width * 0.5f;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Vec3 a = points[i], b = points[i + 1];
        const Vec3 along = b - a;
        const Vec3 toEye = eye - (a + b) * 0.5f;
        const Vec3 side = glm::cross(along, toEye);
        const float length = glm::length(side);
        if (!(length > 1e-12f)) continue;
        const Vec3 offset = side * (half / length);
        const Vec3 normal = glm::normalize(toEye);
        const auto base = static_cast<std::uint32_t>(out.vertices.size());
        out.vertices.push_back({a + offset, normal, {0, 0}});
        out.vertices.push_back({b + offset, normal, {1, 0}});
        out.vertices.push_back({b - offset, normal, {1, 1}});
        out.vertices.push_back({a - offset, normal, {0, 1}});
        for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) out.indices.push_back(base + k);
    }
}

glm::vec4 aspectFillCrop(int imageWidth, int imageHeight, int screenWidth, int screenHeight) {
    // The platform's rule, which the AR camera's field of view is also taken from.
    return coverCrop(imageWidth, imageHeight, screenWidth, screenHeight);
}

namespace {

// One axis of insideSampleCrop: `lo`..`hi` of `texels`, spread over `pixels`.
void insideAxis(float& lo, float& hi, int texels, int pixels) {
    if (texels < 2 || pixels < 2) return;
    const double t = texels, n = pixels;
    const double step = (double(hi) - double(lo)) * t / n;  // texels a pixel
    if (std::abs(step - 1.0) < 1e-6) return;                // a texel a pixel: exact as it is
    // The outermost sample centres, and how far in they may go: a little more than half a texel,
    // as a rasterizer's fixed-point steps may land a hair outside.
    const double margin = 1.0 / 64;
    const double first = double(lo) * t + 0.5 * step, last = double(lo) * t + (n - 0.5) * step;
    const double a = std::max(first, 0.5 + margin), b = std::min(last, t - 0.5 - margin);
    if (b <= a) return;
    const double inside = (b - a) / (n - 1);
    lo = static_cast<float>((a - 0.5 * inside) / t);
    hi = static_cast<float>((a + (n - 0.5) * inside) / t);
}

}  // namespace

glm::vec4 insideSampleCrop(const glm::vec4& crop, int imageWidth, int imageHeight, int screenWidth, int screenHeight) {
    glm::vec4 c = crop;
    insideAxis(c.x, c.z, imageWidth, screenWidth);
    insideAxis(c.y, c.w, imageHeight, screenHeight);
    return c;
}

ShapeData screenQuad(const glm::vec4& crop) {
    ShapeData s;
    addQuad(s, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}, {-1, -1, 0}, {0, 0, 1}, crop);
    return s;
}

}  // namespace arbook
