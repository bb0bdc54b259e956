#pragma once
// Runs a scenario file (docs/scenario-format.md): a book under the virtual clock, driven by scripted
// commands, with expectations checked on the way. The first expectation that does not hold ends the
// run with the file, line, command and what was found instead.

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <chrono>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/App.h"
#include "platform/Book.h"

namespace arbook {

// An expectation that did not hold; the message says what was found.
struct ScenarioFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// A scenario that cannot be run as written (unknown command, bad argument, missing node).
struct ScenarioError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class ScenarioRunner {
public:
    using Args = std::vector<std::string>;
    using Handler = std::function<void(ScenarioRunner&, const Args& args)>;

    struct Command {
        std::string usage;  // shown in errors: "frames N"
        int minArgs = 0;
        int maxArgs = 0;  // -1: any number
        Handler run;
    };
    // Adds a command; "expect KIND" names an expectation. Commands of each platform kind register
    // themselves from their own files.
    static bool addCommand(const std::string& name, Command command);
    static const std::map<std::string, Command>& commands();

    explicit ScenarioRunner(std::ostream& out);
    ~ScenarioRunner();

    // 0 when every expectation held, 1 when one failed, 2 when the scenario could not be run.
    int runFile(const std::filesystem::path& file);
    int runText(const std::string& text, const std::string& label, const std::filesystem::path& baseDir);

    // Sets up the platform services of each app the scenario starts (headless backends).
    std::function<void(ScenarioRunner&, App&)> installPlatform;
    // After loading the first scene and after every frame the runner waits until the app's work in
    // flight (App::workInFlight: file reads, web requests ...) has settled, so that a scenario gives
    // the same result on any machine under any load. Work still in flight after this long ends the
    // scenario with an error that names it; it is never skipped silently.
    std::chrono::milliseconds settleTimeout{60000};

    // --- for command handlers ---
    bool started() const { return app_ != nullptr; }
    App& app();                                     // ScenarioError before `start`
    Node& node(const std::string& path);            // ScenarioError if there is none
    Component& component(const std::string& nodePath, const std::string& typeName);
    Settings& settings() { return settings_; }      // settings for the next start
    const std::filesystem::path& baseDir() const { return baseDir_; }
    const std::optional<Book>& book() const { return book_; }
    void setBookDir(const std::filesystem::path& dir) { bookDir_ = dir; }
    // A folder that lasts for the whole scenario (across restarts of the app), removed at the end
    // unless it was given with useDataDir (then it is kept, and a later run sees what this one stored).
    const std::filesystem::path& dataDir();
    void useDataDir(const std::filesystem::path& dir) {
        dataDir_ = dir;
        keepDataDir_ = true;
    }
    // Work to do on every app right after its platform is installed, before its first scene loads.
    void onStart(std::function<void(App&)> work) { startWork_.push_back(std::move(work)); }
    // The same, on the next app started only (what a scenario sets up before its first `start`).
    void onNextStart(std::function<void(App&)> work) { nextStartWork_.push_back(std::move(work)); }
    void start(const std::string& scene);
    void frames(int n);
    // Waits for the app's work in flight (see settleTimeout); ScenarioError when it does not end.
    void settle();
    // State that a family of commands keeps for the whole scenario (the loopback web service): made
    // on first use, destroyed with the runner after the app, never shared with another runner.
    template <class T>
    T& state() {
        auto& slot = states_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }
    double frameTime() const { return 1.0 / 60.0; }
    std::ostream& out() { return out_; }

    // Log checkpoints for `expect log`, `expect nolog`, `expect error` and `mark`.
    std::uint64_t logCursor = 0;
    std::uint64_t markSeq = 0;

private:
    void execute(const Args& words);

    std::ostream& out_;
    std::unique_ptr<App> app_;
    Settings settings_;
    std::filesystem::path baseDir_;
    std::filesystem::path bookDir_;
    std::optional<Book> book_;
    std::filesystem::path dataDir_;
    bool keepDataDir_ = false;
    std::vector<std::function<void(App&)>> startWork_;
    std::vector<std::function<void(App&)>> nextStartWork_;
    std::map<std::type_index, std::shared_ptr<void>> states_;
};

// Parses a number argument or throws ScenarioError naming it.
double numberArg(const std::string& text, const char* what);
int intArg(const std::string& text, const char* what);
bool yesNoArg(const std::string& text);  // yes/no, on/off, true/false

#define ARBOOK_SCENARIO_COMMAND(id, name, usage, minArgs, maxArgs)                                     \
    static void scenarioCommand_##id(::arbook::ScenarioRunner& runner, const ::arbook::ScenarioRunner::Args& args); \
    [[maybe_unused]] static const bool scenarioCommandAdded_##id = ::arbook::ScenarioRunner::addCommand(      \
        name, ::arbook::ScenarioRunner::Command{usage, minArgs, maxArgs, &scenarioCommand_##id});           \
    static void scenarioCommand_##id([[maybe_unused]] ::arbook::ScenarioRunner& runner,                       \
                                     [[maybe_unused]] const ::arbook::ScenarioRunner::Args& args)

}  // namespace arbook
