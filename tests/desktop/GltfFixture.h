#pragma once
// Small glTF 2.0 files for tests, written as JSON with the buffer embedded as base64, so that a
// test can also break them on purpose (edit the JSON before writing it).

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace arbook::test {

// Triangles of one primitive.
struct TestMesh {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;  // empty or one per position
    std::vector<Vec2> texCoords;  // empty or one per position
    std::vector<std::uint16_t> indices;
};

// A unit cube around the origin with a normal per face (24 vertices), wound counter-clockwise
// as seen from outside.
TestMesh cubeMesh();
// A square of side 2 in the plane z = 0 facing -Z, texture u running from +X to -X (left to right
// as a camera on -Z looking along +Z sees it) and v from top to bottom.
TestMesh quadMesh();

// The JSON of a model with one node (translated by `translation`) holding `mesh`, in a material of
// `baseColor` (not metallic).
nlohmann::json gltfOf(const TestMesh& mesh, const Color& baseColor, const Vec3& translation = {0, 0, 0});
// The binary glTF of `gltf` (whose buffer 0 is a base64 data URI): that buffer moves into the BIN
// chunk. `binExtra` is added to the BIN chunk's stated length (and the buffer's), to break it.
std::string glbOf(nlohmann::json gltf, std::uint32_t binExtra = 0);
// Writes `text` to `file`.
void writeText(const std::filesystem::path& file, const std::string& text);

}  // namespace arbook::test
