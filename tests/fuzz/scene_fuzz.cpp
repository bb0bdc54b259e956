// Fuzz target: a scene file, staged and adopted (SceneLoader). docs/fuzzing.md.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/SceneLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Each input gets a new app, so nodes adopted from one scene cannot affect the next run.
    arbook::App app;
    arbook::SceneProblems problems;
    // The length comes from size, so a zero byte in the input does not end the text early.
    auto staged = arbook::SceneLoader::stageText(app, nullptr, "fuzz.json",
                                                 std::string(reinterpret_cast<const char*>(data), size), problems);
    if (staged) app.adopt(std::move(staged->roots));
    return 0;
}
