// Scenario commands for files in the app's data folder: a scenario puts a file there before the app
// reads it (a copy left by an earlier run, a broken download) and checks what the app wrote.

#include <fstream>
#include <sstream>

#include "platform/Book.h"
#include "runner/ScenarioRunner.h"

namespace arbook {

namespace {

// NAME inside the scenario's data folder; a path that climbs out is refused.
std::filesystem::path dataFile(ScenarioRunner& runner, const std::string& name) {
    if (!isContainedPath(name)) throw ScenarioError("a data file is a path inside the data folder, found \"" + name + "\"");
    return runner.dataDir() / std::filesystem::path(name).lexically_normal();
}

}  // namespace

ARBOOK_SCENARIO_COMMAND(put, "put", "put NAME \"TEXT\"", 2, 2) {
    const auto file = dataFile(runner, args[0]);
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary);
    out << args[1];
    if (!out.flush()) throw ScenarioError("cannot write " + file.string());
}

ARBOOK_SCENARIO_COMMAND(expectFile, "expect file", "expect file NAME \"TEXT\"|exists|absent", 2, 2) {
    const auto file = dataFile(runner, args[0]);
    std::error_code ec;
    const bool there = std::filesystem::is_regular_file(file, ec);
    if (args[1] == "absent") {
        if (there) throw ScenarioFailure("the file exists");
        return;
    }
    if (!there) throw ScenarioFailure("no such file in the data folder");
    if (args[1] == "exists") return;
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (text.str() != args[1]) throw ScenarioFailure("\"" + text.str() + "\"");
}

}  // namespace arbook
