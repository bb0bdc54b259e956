#pragma once
// Parsing the `arbook` command line with the exit-code conventions of ExitCodes.h: `arbook help` and
// `arbook help SUBCOMMAND ...` print help on stdout (exit 0), an unknown or missing subcommand is named
// with the list of the known ones, and every parse error is one plain line on stderr (exit 2).

#include <CLI/CLI.hpp>
#include <iosfwd>
#include <optional>
#include <string>

namespace arbook {

// Parses argv into `cli`. Nullopt: go on and run the chosen subcommand. Else the process exit code
// (help printed, or a usage error reported).
std::optional<int> parseCommandLine(CLI::App& cli, int argc, char** argv, std::ostream& out, std::ostream& err);

// A validator for whole numbers from `min` to `max` that names the range in words on failure
// ("must be a whole number 0 or more, found \"-1\"").
CLI::Validator wholeNumber(long long min, long long max);
// A validator for a number above zero ("must be a number above 0, found \"x\"").
CLI::Validator positiveNumber();

// The words of the subcommand chain that argv chooses, as far as they name subcommands ("targets build").
std::string chosenSubcommand(const CLI::App& cli, int argc, char** argv);

}  // namespace arbook

namespace arbook {
// Whether a file can be written at `path` (its folder exists and is writable, and it is not a
// folder itself); else `why` says what is in the way. Nothing is created.
bool canWriteFile(const std::string& path, std::string& why);
}  // namespace arbook
