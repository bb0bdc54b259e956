#pragma once
// The subcommands of the `arbook` executable. Each returns the process exit code.

#include <filesystem>
#include <string>

namespace arbook {

int checkBook(const std::filesystem::path& book);
int listTypes(bool json);
int playScenario(const std::filesystem::path& scenario);
int runBook(const std::filesystem::path& book, int frames);

}  // namespace arbook
