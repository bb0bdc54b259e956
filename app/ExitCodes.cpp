/*
 * Formats a usage error as two lines, the message and a help pointer, both naming the subcommand
 * when there is one, and returns kExitUsage.
 */
#include "ExitCodes.h"

#include <ostream>

namespace arbook {

int usageError(std::ostream& err, const std::string& subcommand, const std::string& message) {
    const std::string who = subcommand.empty() ? "arbook" : "arbook " + subcommand;
    err << who << ": " << message << "\n"
        << "run `arbook help" << (subcommand.empty() ? "" : " " + subcommand) << "` for "
        << (subcommand.empty() ? "the subcommands" : "its options") << "\n";
    return kExitUsage;
}

}  // namespace arbook
