#pragma once
// The subcommands of the `arbook` executable. Each returns the process exit code.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace arbook {

int checkBook(const std::filesystem::path& book);
int listTypes(bool json);
struct PlayOptions {
    std::filesystem::path dataDir;                            // kept across runs when given
    std::vector<std::pair<std::string, std::string>> settings;  // KEY=VALUE from the command line
};
int playScenario(const std::filesystem::path& scenario, const PlayOptions& options = {});
struct RunOptions {
    std::filesystem::path book;         // the book folder
    int frames = 600;                   // frames of 1/60 s to run
    bool framesGiven = false;           // false: a window runs until it is closed
    std::filesystem::path screenshot;   // PNG of the last frame (drawn offscreen); empty: none
    std::string scene;                  // the scene to start with; empty: the book's first scene
};
// Runs a book: in a window when there is a display or a screenshot is asked for, else headless.
int runBook(const RunOptions& options);

}  // namespace arbook
