/*
 * Builds small glTF models in memory, so that tests need no model files on disk. A mesh from
 * cubeMesh or quadMesh goes to gltfOf, which packs its arrays into one buffer and embeds that as
 * base64 in a JSON document. glbOf takes such a document, decodes the buffer again and lays both
 * out as a binary container. writeText puts either form on disk, creating the directories it
 * needs.
 */
#include "GltfFixture.h"

#include <cstring>
#include <fstream>

namespace arbook::test {

namespace {

std::string base64(const std::vector<std::uint8_t>& bytes) {
    static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // A short last group is filled with zero bits and its unused places become '='. The single
        // byte 77 gives indices 19 and 16, so "TQ==".
        const std::uint32_t n = (std::uint32_t{bytes[i]} << 16) | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0) |
                                (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
    }
    return out;
}

std::vector<std::uint8_t> unbase64(const std::string& text) {
    std::vector<std::uint8_t> out;
    std::uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        const char* all = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        // strchr also finds the terminating zero, so a zero character has to be kept out or it
        // would decode as index 64.
        const char* at = c ? std::strchr(all, c) : nullptr;
        if (!at) continue;  // '=' and anything else
        bits = (bits << 6) | static_cast<std::uint32_t>(at - all);
        // Each character brings 6 bits and a byte leaves once 8 are waiting. For "TQ==" the count
        // goes 6, 12, then 4 after the byte 77; the 4 left over are padding and are dropped.
        if ((count += 6) >= 8) {
            count -= 8;
            out.push_back(static_cast<std::uint8_t>((bits >> count) & 0xff));
        }
    }
    return out;
}

// Lowest byte first, the order GLB uses, whatever the host's own order: 2 becomes 02 00 00 00.
void put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}

// Pads the buffer to a multiple of 4 before copying, because glTF wants float data aligned so. The
// offset returned is the one after the padding. Items are copied as raw bytes, so T must be plain,
// tightly packed data.
template <class T>
std::size_t append(std::vector<std::uint8_t>& buffer, const std::vector<T>& items) {
    while (buffer.size() % 4) buffer.push_back(0);
    const std::size_t offset = buffer.size();
    buffer.resize(offset + items.size() * sizeof(T));
    if (!items.empty()) std::memcpy(buffer.data() + offset, items.data(), items.size() * sizeof(T));
    return offset;
}

}  // namespace

// A unit cube about the origin. Corners are not shared between faces, since each face needs its
// own normal: 24 vertices and 36 indices.
TestMesh cubeMesh() {
    TestMesh m;
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int a = 0; a < 3; ++a) {
        for (float sign : {-1.0f, 1.0f}) {
            // The axes are taken in cyclic order, so u x v points along +axis. That makes 0, 1, 2
            // counter-clockwise on the positive side, and the negative side needs the reverse.
            const Vec3 n = axes[a] * sign, u = axes[(a + 1) % 3] * 0.5f, v = axes[(a + 2) % 3] * 0.5f;
            const auto base = static_cast<std::uint16_t>(m.positions.size());
            for (const Vec3& corner : {-u - v, u - v, u + v, -u + v}) {
                m.positions.push_back(n * 0.5f + corner);
                m.normals.push_back(n);
            }
            // Counter-clockwise as seen from outside, as glTF wants front faces.
            static constexpr std::uint16_t kOutward[] = {0, 1, 2, 0, 2, 3}, kInward[] = {0, 2, 1, 0, 3, 2};
            for (std::uint16_t i : sign > 0 ? kOutward : kInward) m.indices.push_back(static_cast<std::uint16_t>(base + i));
        }
    }
    return m;
}

// A 2 x 2 quad facing -Z. U grows towards -X, which is the right-hand side for a viewer looking
// along +Z, so a texture isn't mirrored.
TestMesh quadMesh() {
    TestMesh m;
    m.positions = {{1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}, {1, -1, 0}};
    m.normals.assign(4, Vec3(0, 0, -1));
    m.texCoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    m.indices = {0, 2, 1, 0, 3, 2};  // counter-clockwise as seen from -Z
    return m;
}

nlohmann::json gltfOf(const TestMesh& mesh, const Color& baseColor, const Vec3& translation) {
    using nlohmann::json;
    std::vector<std::uint8_t> buffer;
    json views = json::array(), accessors = json::array(), attributes = json::object();
    const auto addView = [&](std::size_t offset, std::size_t length) {
        views.push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", length}});
        return views.size() - 1;
    };
    // An empty array gets neither view nor accessor, so a mesh without texture coordinates has no
    // TEXCOORD_0 attribute.
    const auto addFloats = [&](const char* name, const auto& items, const char* type, std::size_t components) {
        if (items.empty()) return;
        const std::size_t offset = append(buffer, items);
        const std::size_t view = addView(offset, items.size() * components * 4);
        accessors.push_back({{"bufferView", view}, {"componentType", 5126}, {"count", items.size()}, {"type", type}});
        attributes[name] = accessors.size() - 1;
    };
    addFloats("POSITION", mesh.positions, "VEC3", 3);
    addFloats("NORMAL", mesh.normals, "VEC3", 3);
    addFloats("TEXCOORD_0", mesh.texCoords, "VEC2", 2);
    const std::size_t indexOffset = append(buffer, mesh.indices);
    const std::size_t indexView = addView(indexOffset, mesh.indices.size() * 2);
    // The index accessor must be added last: the primitive below refers to it as accessors.size()
    // - 1.
    accessors.push_back({{"bufferView", indexView}, {"componentType", 5123}, {"count", mesh.indices.size()}, {"type", "SCALAR"}});
    json node = {{"mesh", 0}};
    json pbr = {{"baseColorFactor", {baseColor.r, baseColor.g, baseColor.b, baseColor.a}}, {"metallicFactor", 0.0}};
    json material = {{"pbrMetallicRoughness", pbr}};
    if (translation != Vec3(0, 0, 0)) node["translation"] = {translation.x, translation.y, translation.z};
    return {
        {"asset", {{"version", "2.0"}}},
        {"scene", 0},
        {"scenes", {{{"nodes", {0}}}}},
        {"nodes", {node}},
        {"meshes", {{{"primitives", {{{"attributes", attributes}, {"indices", accessors.size() - 1}, {"material", 0}}}}}}},
        {"materials", json::array({material})},
        {"accessors", accessors},
        {"bufferViews", views},
        {"buffers", {{{"byteLength", buffer.size()}, {"uri", "data:application/octet-stream;base64," + base64(buffer)}}}},
    };
}

// The document is taken by value, so the caller's copy keeps its uri. binExtra raises the lengths
// declared for the buffer and the binary chunk, but neither the bytes written nor the total in the
// header; 0 makes them agree.
std::string glbOf(nlohmann::json gltf, std::uint32_t binExtra) {
    const std::string uri = gltf["buffers"][0]["uri"];
    std::vector<std::uint8_t> bin = unbase64(uri.substr(uri.find(',') + 1));
    while (bin.size() % 4) bin.push_back(0);
    gltf["buffers"][0].erase("uri");
    gltf["buffers"][0]["byteLength"] = bin.size() + binExtra;
    std::string json = gltf.dump();
    while (json.size() % 4) json += ' ';
    std::string out = "glTF";
    put32(out, 2);
    // A 12-byte file header, then two chunks with 8-byte headers: 100 bytes of JSON and 648 of
    // data give 776.
    put32(out, static_cast<std::uint32_t>(12 + 8 + json.size() + 8 + bin.size()));
    put32(out, static_cast<std::uint32_t>(json.size()));
    out += "JSON";
    out += json;
    put32(out, static_cast<std::uint32_t>(bin.size()) + binExtra);
    out += "BIN";
    // Added on its own because appending a literal stops at its first zero, and the chunk type is
    // four bytes.
    out += '\0';
    out.append(bin.begin(), bin.end());
    return out;
}

void writeText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

}  // namespace arbook::test
