#pragma once
// The exit codes of every `arbook` subcommand (docs/command-line.md):
//   0  the work was done (a check found nothing wrong, a scenario passed, ...);
//   1  the work failed (errors found, a file could not be read or written, a step failed);
//   2  the command line was wrong (an unknown subcommand or option, a bad value, a missing argument).
// Usage errors go to stderr as one plain line naming what was wrong, then a pointer to the help.

#include <iosfwd>
#include <string>

namespace arbook {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// Writes "arbook SUBCOMMAND: MESSAGE" and "run `arbook help SUBCOMMAND` for its options" to `err`
// (without a subcommand: "arbook: MESSAGE" and `arbook help`) and returns kExitUsage.
int usageError(std::ostream& err, const std::string& subcommand, const std::string& message);

}  // namespace arbook
