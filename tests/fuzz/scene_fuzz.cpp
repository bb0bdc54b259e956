// libFuzzer target for the scene loader (clang only, outside the normal test run):
//   cmake -S . -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DARBOOK_FUZZ=ON -DARBOOK_TESTS=OFF
//   cmake --build build/fuzz --target scene_fuzz && build/fuzz/scene_fuzz -max_total_time=60

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/SceneLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    arbook::App app;
    arbook::SceneProblems problems;
    auto staged = arbook::SceneLoader::stageText(app, nullptr, "fuzz.json",
                                                 std::string(reinterpret_cast<const char*>(data), size), problems);
    if (staged) app.adopt(std::move(staged->roots));
    return 0;
}
