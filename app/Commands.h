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
int runBook(const std::filesystem::path& book, int frames);

}  // namespace arbook
