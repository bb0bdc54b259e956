/*
 * Checks argv against the CLI11 subcommand tree before CLI11 parses it, so that an unknown or
 * missing subcommand is answered with the valid names. walk makes that check and records the chain
 * of words, which parseCommandLine uses in error lines and, through helpOf, in usage lines. The
 * validators plug into CLI11 options and report a bad value as text, which comes back as a parse
 * error. canWriteFile stands apart and inspects an output path.
 */
#include "CommandLine.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <ostream>

#include "ExitCodes.h"

namespace arbook {

namespace {

// The help text of `at`, whose usage line names the whole command ("Usage: arbook targets build ...").
std::string helpOf(const CLI::App& cli, const CLI::App* at, const std::string& path) {
    if (at == &cli) return cli.help();
    // CLI11 appends the subcommand's own name to the prefix, so the last word is dropped here:
    // "targets build" gives the prefix "arbook targets", and "run" gives just "arbook".
    const auto space = path.rfind(' ');
    return at->help(space == std::string::npos ? "arbook" : "arbook " + path.substr(0, space));
}

std::string subcommandList(const CLI::App& app) {
    std::string list;
    // The filter that accepts everything matters: without a filter, CLI11 returns only the
    // subcommands already parsed, which is none before cli.parse.
    for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
        if (!list.empty()) list += ", ";
        list += sub->get_name();
    }
    return list;
}

// Walks argv down the subcommand tree. Where a level needs a subcommand and the next word names none,
// `problem` says so with the list. Returns the deepest subcommand argv names.
const CLI::App* walk(const CLI::App& cli, int argc, char** argv, std::string& path, std::string& problem) {
    const CLI::App* at = &cli;
    int i = 1;
    while (true) {
        const auto subs = at->get_subcommands([](const CLI::App*) { return true; });
        if (subs.empty()) return at;
        while (i < argc && argv[i][0] == '-') ++i;  // help flags of this level
        if (i >= argc) {
            bool helpAsked = false;
            // A help flag anywhere in argv silences the missing-subcommand problem, so cli.parse
            // gets to see the flag and raise CallForHelp.
            for (int k = 1; k < argc; ++k) helpAsked = helpAsked || std::string(argv[k]) == "-h" || std::string(argv[k]) == "--help";
            if (at->get_require_subcommand_min() > 0 && !helpAsked)
                problem = "a subcommand is required; the subcommands are: " + subcommandList(*at);
            return at;
        }
        const std::string word = argv[i];
        const CLI::App* next = nullptr;
        for (const CLI::App* s : subs) {
            if (s->get_name() == word) next = s;
        }
        if (!next) {
            problem = "unknown subcommand \"" + word + "\"; the subcommands are: " + subcommandList(*at);
            return at;
        }
        // The path grows only by words that matched, so on an unknown word it still names the
        // level whose subcommands are listed.
        path += (path.empty() ? "" : " ") + word;
        at = next;
        ++i;
    }
}

}  // namespace

// The problem text is dropped: for "targets bogus" the result is "targets" if that is a known
// subcommand.
std::string chosenSubcommand(const CLI::App& cli, int argc, char** argv) {
    std::string path, problem;
    walk(cli, argc, argv, path, problem);
    return path;
}

std::optional<int> parseCommandLine(CLI::App& cli, int argc, char** argv, std::ostream& out, std::ostream& err) {
    // Handled before cli.parse, so asking for help never fails on a required option or subcommand.
    if (argc >= 2 && std::string(argv[1]) == "help") {
        // `arbook help [SUBCOMMAND ...]`: the help of that subcommand.
        const CLI::App* at = &cli;
        std::string path;
        for (int i = 2; i < argc; ++i) {
            const CLI::App* next = nullptr;
            for (const CLI::App* s : at->get_subcommands([](const CLI::App*) { return true; })) {
                if (s->get_name() == argv[i]) next = s;
            }
            if (!next) {
                return usageError(err, "",
                                  "no subcommand \"" + (path.empty() ? "" : path + " ") + argv[i] +
                                      "\"; the subcommands" + (path.empty() ? "" : " of " + path) +
                                      " are: " + subcommandList(*at));
            }
            path += (path.empty() ? "" : " ") + std::string(argv[i]);
            at = next;
        }
        out << helpOf(cli, at, path);
        return kExitOk;
    }
    std::string path, problem;
    walk(cli, argc, argv, path, problem);
    // This must come before cli.parse, whose own error would lack the list of names.
    if (!problem.empty()) return usageError(err, path, problem);
    try {
        // Both help exceptions derive from CLI::ParseError, so their handlers have to stand before
        // the general one, or a help request would end as a usage error.
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::string p2, ignored;
        const CLI::App* at = walk(cli, argc, argv, p2, ignored);
        out << helpOf(cli, at, p2);
        return kExitOk;
    } catch (const CLI::CallForAllHelp&) {
        out << cli.help("", CLI::AppFormatMode::All);
        return kExitOk;
    } catch (const CLI::ParseError& e) {
        return usageError(err, path, e.what());
    }
    return std::nullopt;
}

CLI::Validator wholeNumber(long long min, long long max) {
    // The largest int or long long counts as no upper limit in the wording: 0 up to the int
    // maximum reads "0 or more", while 1 and 60 read "1 to 60".
    std::string range = max == std::numeric_limits<int>::max() || max == std::numeric_limits<long long>::max()
                            ? std::to_string(min) + " or more"
                            : std::to_string(min) + " to " + std::to_string(max);
    return CLI::Validator(
        [min, max, range](std::string& text) -> std::string {
            long long v = 0;
            const char* end = text.data() + text.size();
            auto [p, ec] = std::from_chars(text.data(), end, v);
            // from_chars stops at the first character it cannot use, so `p != end` refuses "12x".
            // It takes no leading space or plus sign, and a number too big for long long sets
            // `ec`.
            if (text.empty() || ec != std::errc() || p != end || v < min || v > max)
                return "must be a whole number " + range + ", found \"" + text + "\"";
            return {};
        },
        "INT " + range);
}

CLI::Validator positiveNumber() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            double v = 0;
            const char* end = text.data() + text.size();
            auto [p, ec] = std::from_chars(text.data(), end, v);
            // from_chars also reads "inf" and "nan", which isfinite turns away; "1e3" passes as
            // 1000.
            if (text.empty() || ec != std::errc() || p != end || !std::isfinite(v) || v <= 0)
                return "must be a number above 0, found \"" + text + "\"";
            return {};
        },
        "NUMBER > 0");
}

}  // namespace arbook

#include <filesystem>
#include <unistd.h>

namespace arbook {

bool canWriteFile(const std::string& path, std::string& why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path p(path);
    // With `ec` passed, a failed lookup counts as "not a folder" instead of throwing.
    if (fs::is_directory(p, ec)) {
        why = "it is a folder";
        return false;
    }
    // A bare name such as "out.png" has an empty parent path, which stands for the current folder.
    const fs::path dir = p.parent_path().empty() ? fs::path(".") : p.parent_path();
    if (!fs::is_directory(dir, ec)) {
        why = "the folder " + dir.string() + " does not exist";
        return false;
    }
    if (::access(dir.c_str(), W_OK) != 0) {
        why = "the folder " + dir.string() + " is not writable";
        return false;
    }
    return true;
}

}  // namespace arbook
