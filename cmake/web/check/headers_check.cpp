// The header libraries and tinygltf: glm's matrices, JSON with its exceptions, CLI11's parsing,
// a glTF with an embedded buffer.
#include "check.h"
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstring>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <tiny_gltf.h>
#include <vector>

namespace {
// One triangle: three float positions (36 bytes) in a base64 buffer.
const char* kTriangle = R"({
  "asset": {"version": "2.0"},
  "buffers": [{"byteLength": 36, "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA"}],
  "bufferViews": [{"buffer": 0, "byteLength": 36}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
                 "min": [0, 0, 0], "max": [1, 1, 0]}],
  "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
  "nodes": [{"mesh": 0}],
  "scenes": [{"nodes": [0]}],
  "scene": 0
})";
}  // namespace

int main() {
    // glm: a point seen by a camera at (0, 0, 5) looking at the origin lands at the screen's centre.
    const glm::mat4 view = glm::lookAt(glm::vec3(0, 0, 5), glm::vec3(0), glm::vec3(0, 1, 0));
    const glm::mat4 proj = glm::perspective(glm::radians(60.0f), 4.0f / 3.0f, 0.1f, 100.0f);
    const glm::vec4 clip = proj * view * glm::vec4(0, 0, 0, 1);
    CHECK(std::fabs(clip.x) < 1e-6f && std::fabs(clip.y) < 1e-6f && clip.w > 4.99f && clip.w < 5.01f,
          "clip (%f, %f, %f, %f)", clip.x, clip.y, clip.z, clip.w);
    const glm::quat turn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    const glm::vec3 turned = turn * glm::vec3(1, 0, 0);
    CHECK(glm::length(turned - glm::vec3(0, 0, -1)) < 1e-5f, "quaternion turned to (%f, %f, %f)", turned.x, turned.y,
          turned.z);

    // nlohmann json: round trip, and a parse error arrives as an exception that can be caught.
    const auto doc = nlohmann::json::parse(R"({"pages": [1, 2, 3], "title": "Pflanzen \u00fc"})");
    CHECK(doc["pages"].size() == 3 && doc["pages"][2] == 3, "pages %s", doc["pages"].dump().c_str());
    CHECK(nlohmann::json::parse(doc.dump()) == doc, "JSON round trip differs");
    bool caught = false;
    try {
        (void)nlohmann::json::parse("{\"open\": [1, 2");
    } catch (const nlohmann::json::parse_error& e) {
        caught = e.id == 101;
    }
    CHECK(caught, "no parse_error 101 for broken JSON");

    // CLI11: options and a refused value.
    CLI::App app{"check"};
    int port = 0;
    std::string book;
    app.add_option("--port", port)->check(CLI::Range(1, 65535));
    app.add_option("book", book)->required();
    std::vector<std::string> args{"demo", "--port", "8080"};
    std::reverse(args.begin(), args.end());
    app.parse(args);
    CHECK(port == 8080 && book == "demo", "parsed port %d, book %s", port, book.c_str());
    CLI::App strict{"check"};
    strict.add_option("--port", port)->check(CLI::Range(1, 65535));
    std::vector<std::string> bad{"70000", "--port"};
    caught = false;
    try {
        strict.parse(bad);
    } catch (const CLI::ValidationError&) {
        caught = true;
    }
    CHECK(caught, "CLI11 took port 70000");

    // tinygltf: the triangle loads with its three positions; a broken file is an error, not a crash.
    tinygltf::TinyGLTF loader;
    tinygltf::Model model;
    std::string error, warning;
    const std::string text = kTriangle;
    CHECK(loader.LoadASCIIFromString(&model, &error, &warning, text.c_str(), static_cast<unsigned>(text.size()), ""),
          "glTF: %s", error.c_str());
    CHECK(model.meshes.size() == 1 && model.accessors.size() == 1 && model.accessors[0].count == 3,
          "%zu meshes, %zu accessors", model.meshes.size(), model.accessors.size());
    const auto& bytes = model.buffers[0].data;
    CHECK(bytes.size() == 36, "buffer has %zu bytes", bytes.size());
    float positions[9];
    std::memcpy(positions, bytes.data(), sizeof positions);
    CHECK(positions[3] == 1.0f && positions[7] == 1.0f && positions[0] == 0.0f, "positions decoded wrongly");
    tinygltf::Model broken;
    const std::string cut = text.substr(0, text.size() / 2);
    CHECK(!loader.LoadASCIIFromString(&broken, &error, &warning, cut.c_str(), static_cast<unsigned>(cut.size()), ""),
          "a truncated glTF loaded");

    std::printf("ok glm, nlohmann json %d.%d.%d, CLI11 %s, tinygltf: all as expected\n", NLOHMANN_JSON_VERSION_MAJOR,
                NLOHMANN_JSON_VERSION_MINOR, NLOHMANN_JSON_VERSION_PATCH, CLI11_VERSION);
}
