// The scenario runner of the browser build: `arbook play` for node and the browser. The page or
// node script (run-scenarios.mjs) starts one fresh instance of the program per scenario, with the
// book and scenario files in its file system, and calls main:
//
//   main SCENARIO [--data DIR] [--setting KEY=VALUE]...
//
// It prints what `arbook play` prints and exits as it does: 0 when every expectation held, 1 when
// the scenario failed or could not run, 2 for a wrong command line.

#include <iostream>
#include <string>
#include <vector>

#include "HeadlessPlatform.h"
#include "backends/sim/ui/RecordingUiPainter.h"
#include "runner/ScenarioRunner.h"

namespace {

int usage(const std::string& why) {
    std::cerr << "error: " << why << "\nusage: arbook-play SCENARIO [--data DIR] [--setting KEY=VALUE]...\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string scenario;
    std::string data;
    std::vector<std::pair<std::string, std::string>> settings;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--data" || arg == "--setting") && i + 1 >= argc) return usage(arg + " needs a value");
        if (arg == "--data") {
            data = argv[++i];
        } else if (arg == "--setting") {
            const std::string kv = argv[++i];
            const auto eq = kv.find('=');
            if (eq == std::string::npos || eq == 0) return usage("a setting is KEY=VALUE, found \"" + kv + "\"");
            settings.emplace_back(kv.substr(0, eq), kv.substr(eq + 1));
        } else if (!arg.empty() && arg[0] == '-') {
            return usage("unknown option \"" + arg + "\"");
        } else if (!scenario.empty()) {
            return usage("one scenario at a time, found \"" + scenario + "\" and \"" + arg + "\"");
        } else {
            scenario = arg;
        }
    }
    if (scenario.empty()) return usage("no scenario file");

    // As `arbook play` sets it up (app/Commands.cpp).
    arbook::ScenarioRunner runner(std::cout);
    if (!data.empty()) runner.useDataDir(std::filesystem::absolute(data));
    for (const auto& [key, value] : settings) runner.settings().set(key, value);
    runner.installPlatform = [](arbook::ScenarioRunner& r, arbook::App& app) {
        arbook::installHeadlessPlatform(app, arbook::HeadlessOptions{r.dataDir()});
        arbook::installRecordingUiPainter(app);
    };
    const int result = runner.runFile(scenario) == 0 ? 0 : 1;
    std::cout.flush();
    return result;
}
