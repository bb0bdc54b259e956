// Fuzz target: a glTF model file (loadGltfModel), read as ".glb" when it starts with the binary
// magic "glTF" and as ".gltf" otherwise. docs/fuzzing.md.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzFolder.h"
#include "backends/sdl/render/GltfLoader.h"

namespace {

const std::filesystem::path& folder() { return arbook::fuzz::scratchFolder(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const bool binary = size >= 4 && std::memcmp(data, "glTF", 4) == 0;
    const auto file = folder() / (binary ? "model.glb" : "model.gltf");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) std::abort();
    }
    std::string error;
    const auto model = arbook::loadGltfModel(file, folder(), error);
    if (!model && error.empty()) __builtin_trap();  // a refused model always says why
    std::filesystem::remove(file);
    return 0;
}
