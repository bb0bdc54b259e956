/*
 * Reads a scenario line by line, splits each line into words, and looks up the handler in a table
 * shared by the whole process. Handlers get the runner back and act through it on the app, which
 * exists only once `start` has built it from the book folder set before. Handlers and helpers
 * report trouble by throwing, and runText turns the exception type into the exit code and stops at
 * that line. Each frame ends by waiting for background work, so the next command sees a settled
 * app.
 */
#include "runner/ScenarioRunner.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>

#include "platform/Registry.h"
#include "platform/SceneLoader.h"
#include "runner/NodePath.h"
#include "runner/Tokenize.h"

namespace arbook {

namespace {
// The map is a function-local static because commands register from static initialisers in other
// files, whose order is not defined; the first call builds it, whichever file comes first.
std::map<std::string, ScenarioRunner::Command>& table() {
    static std::map<std::string, ScenarioRunner::Command> commands;
    return commands;
}
}  // namespace

bool ScenarioRunner::addCommand(const std::string& name, Command command) {
    // A second command with the same name replaces the first. The result exists only so that a
    // static variable can be initialised with the call.
    table()[name] = std::move(command);
    return true;
}

const std::map<std::string, ScenarioRunner::Command>& ScenarioRunner::commands() { return table(); }

ScenarioRunner::ScenarioRunner(std::ostream& out) : out_(out) {}

ScenarioRunner::~ScenarioRunner() {
    // The app goes first, while the states its commands set up still exist, and the folder last,
    // when neither can still be using it. A removal error is dropped, since a destructor must not
    // throw.
    app_.reset();
    states_.clear();
    if (!dataDir_.empty() && !keepDataDir_) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
}

const std::filesystem::path& ScenarioRunner::dataDir() {
    // A folder given by the caller is created if absent, with its parents; one that already exists
    // is no error.
    if (keepDataDir_) {
        std::error_code ec;
        std::filesystem::create_directories(dataDir_, ec);
        if (ec) throw ScenarioError("cannot make the data folder " + dataDir_.string() + ": " + ec.message());
    }
    if (dataDir_.empty()) {
        std::random_device rd;
        const auto base = std::filesystem::temp_directory_path();
        for (int i = 0; i < 100 && dataDir_.empty(); ++i) {
            auto candidate = base / ("arbook-play-" + std::to_string(rd()));
            std::error_code ec;
            // create_directory returns false for a name that already exists, so another run's
            // folder is never taken over; a new random name is tried, up to 100 times.
            if (std::filesystem::create_directory(candidate, ec)) dataDir_ = candidate;
        }
        if (dataDir_.empty()) throw ScenarioError("cannot make a data folder in " + base.string());
    }
    return dataDir_;
}

App& ScenarioRunner::app() {
    if (!app_) throw ScenarioError("the app has not started yet (use `start`)");
    return *app_;
}

Node& ScenarioRunner::node(const std::string& path) {
    Node* n = app().findPath(path);
    // The plain lookup goes first, so a node whose real name contains a bracket is still found by
    // that name; positions are tried only when it fails.
    if (!n && path.find('[') != std::string::npos) n = nodeByIndexedPath(app(), path);
    if (!n) throw ScenarioError("no node \"" + path + "\"");
    return *n;
}

Component& ScenarioRunner::component(const std::string& nodePath, const std::string& typeName) {
    Node& n = node(nodePath);
    const TypeInfo* type = Registry::instance().find(typeName);
    if (!type || type->name == "Node") throw ScenarioError("unknown type \"" + typeName + "\"");
    Component* c = type->findOn(n);
    if (!c) throw ScenarioError("node \"" + nodePath + "\" has no " + typeName + " component");
    return *c;
}

void ScenarioRunner::start(const std::string& scene) {
    if (bookDir_.empty()) throw ScenarioError("no book given (use `book DIR` before `start`)");
    std::vector<std::string> errors;
    book_ = Book::open(bookDir_, errors);
    if (!book_) throw ScenarioError(errors.empty() ? "the book cannot be opened" : errors.front());
    // A restart ends the running app first, as quitting would.
    app_.reset();
    app_ = std::make_unique<App>();
    App& a = *app_;
    a.log().echoTo(&out_);
    for (const auto& [k, v] : settings_.all()) a.settings().set(k, v);
    book_->applySettings(a.settings());
    if (installPlatform) installPlatform(*this, a);
    for (auto& work : startWork_) work(a);
    // The one-time work is moved out before it runs, so work that calls onNextStart queues for the
    // following start and does not change the list being looped over.
    auto once = std::move(nextStartWork_);
    nextStartWork_.clear();
    for (auto& work : once) work(a);
    a.setSceneSource(std::make_unique<BookSceneSource>(*book_));
    // Both checkpoints are set after the setup but before the scene loads, so entries logged while
    // loading lie after them.
    logCursor = a.log().nextSeq();
    markSeq = logCursor;
    const std::string first = scene.empty() ? book_->firstScene() : scene;
    if (!a.loadScene(first)) throw ScenarioError("scene \"" + first + "\" could not be loaded (see the log above)");
    settle();
}

void ScenarioRunner::frames(int n) {
    App& a = app();
    for (int i = 0; i < n; ++i) {
        a.tick(frameTime());
        settle();
    }
}

void ScenarioRunner::settle() {
    App& a = app();
    std::string still;
    if (!a.workInFlight().settle(settleTimeout, &still))
        throw ScenarioError("work still in flight " + std::to_string(settleTimeout.count()) + " ms after frame " +
                            std::to_string(a.frameCount()) + " (" + still + ")");
}

void ScenarioRunner::execute(const Args& words) {
    std::string name = words[0];
    std::size_t first = 1;
    // Expectations are stored under two words: "expect playing Door yes" looks up "expect playing"
    // and passes on "Door" and "yes".
    if (name == "expect") {
        if (words.size() < 2) throw ScenarioError("`expect` needs a kind (log, field, active ...)");
        name += " " + words[1];
        first = 2;
    }
    auto it = table().find(name);
    if (it == table().end()) throw ScenarioError("unknown command \"" + name + "\"");
    const Args args(words.begin() + static_cast<std::ptrdiff_t>(first), words.end());
    const Command& c = it->second;
    // Only the words after the name count, and a negative maxArgs lifts the upper limit.
    if (static_cast<int>(args.size()) < c.minArgs || (c.maxArgs >= 0 && static_cast<int>(args.size()) > c.maxArgs))
        throw ScenarioError("usage: " + c.usage);
    c.run(*this, args);
}

int ScenarioRunner::runFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        out_ << file.string() << ": cannot be read\n";
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    return runText(text.str(), file.string(), file.parent_path());
}

int ScenarioRunner::runText(const std::string& text, const std::string& label, const std::filesystem::path& baseDir) {
    baseDir_ = baseDir;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        Args words;
        std::string error;
        const auto where = [&] { return label + ":" + std::to_string(number) + ": "; };
        if (!tokenize(line, words, error)) {
            out_ << where() << error << "\n";
            return 2;
        }
        if (words.empty()) continue;
        std::string trimmed = line;
        while (!trimmed.empty() && (trimmed.back() == '\r' || trimmed.back() == ' ')) trimmed.pop_back();
        trimmed.erase(0, trimmed.find_first_not_of(" \t"));
        try {
            // Both scenario exceptions derive from std::exception, so the general handler must
            // stay last; placed earlier it would turn a failed expectation's 1 into a 2.
            execute(words);
        } catch (const ScenarioFailure& f) {
            out_ << where() << "expectation failed: " << trimmed << "\n  found: " << f.what() << "\n";
            return 1;
        } catch (const ScenarioError& e) {
            out_ << where() << trimmed << "\n  error: " << e.what() << "\n";
            return 2;
        } catch (const std::exception& e) {
            out_ << where() << trimmed << "\n  error: " << e.what() << "\n";
            return 2;
        }
    }
    out_ << "scenario " << label << ": all expectations held\n";
    return 0;
}

double numberArg(const std::string& text, const char* what) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // The whole text must be used up, so "12px" is refused, and so are "nan", "inf" and "1e999",
    // which overflows to infinity.
    if (text.empty() || !end || *end != '\0' || !std::isfinite(v))
        throw ScenarioError(std::string(what) + " must be a number, found \"" + text + "\"");
    return v;
}

int intArg(const std::string& text, const char* what) {
    const double v = numberArg(text, what);
    // The limit of 2e9 lies below the largest 32-bit int, 2147483647, which keeps the cast
    // defined. "3.0" and "1e3" pass as 3 and 1000; "2.5" does not.
    if (v != std::floor(v) || std::abs(v) > 2e9) throw ScenarioError(std::string(what) + " must be a whole number");
    return static_cast<int>(v);
}

bool yesNoArg(const std::string& text) {
    if (text == "yes" || text == "on" || text == "true") return true;
    if (text == "no" || text == "off" || text == "false") return false;
    throw ScenarioError("expected yes or no (on/off), found \"" + text + "\"");
}

}  // namespace arbook
