// The runner with real backends: work in flight settled after every frame, a web service of its own
// per runner, preferences set before the first start written once.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "backends/curl/CurlHttpClient.h"
#include "backends/sqlite/SqlitePreferenceStore.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/PreferenceStore.h"
#include "runner/ScenarioRunner.h"

using namespace arbook;

namespace {

// The request of the last `fetch`, for `expect fetched`.
HttpRequestPtr fetched;

}  // namespace

// fetch PATH: starts a GET of services.host + PATH in the running app and returns at once.
ARBOOK_SCENARIO_COMMAND(testFetch, "fetch", "fetch PATH", 1, 1) {
    fetched = runner.app().service<HttpClient>().get(runner.app().settings().get("services.host") + args[0]);
}

// expect fetched BODY: the last fetch has its reply, with this body.
ARBOOK_SCENARIO_COMMAND(testExpectFetched, "expect fetched", "expect fetched BODY", 1, 1) {
    if (!fetched || !fetched->finished()) throw ScenarioFailure("still in flight");
    if (!fetched->completed()) throw ScenarioFailure("failed: " + fetched->error());
    if (fetched->body() != args[0]) throw ScenarioFailure(fetched->body());
}

namespace {

class ScenarioPlatformTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("arbook-scnp-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "book/scenes");
        std::ofstream(dir / "book/book.json") << R"({"firstScene":"One","scenes":{"One":"scenes/one.json"}})";
        std::ofstream(dir / "book/scenes/one.json") << R"({"nodes":[{"name":"A"}]})";
    }
    void TearDown() override {
        fetched.reset();
        std::filesystem::remove_all(dir);
    }

    // Each start gets the real HTTP client and preferences in a file that outlives the app.
    void install(ScenarioRunner& runner) {
        runner.installPlatform = [this](ScenarioRunner&, App& app) {
            installCurlHttp(app);
            app.services().provide<PreferenceStore>(
                std::make_unique<SqlitePreferenceStore>(dir / "prefs.sqlite3", app.log()));
        };
    }
    int run(const std::string& text, std::string& output) {
        std::ostringstream out;
        ScenarioRunner runner(out);
        install(runner);
        const int rc = runner.runText("book book\n" + text, "t.scenario", dir);
        output = out.str();
        return rc;
    }
};

TEST_F(ScenarioPlatformTest, AReplyIsInByTheNextFrame) {
    std::string out;
    EXPECT_EQ(run(R"(serve /a 200 "first"
serve /b 200 "second"
start
fetch /a
frames 1
expect fetched first
fetch /b
frames 1
expect fetched second
)",
                  out),
              0)
        << out;
}

TEST_F(ScenarioPlatformTest, EachRunnerServesOnItsOwn) {
    // One after the other in one process, as a test executable runs scenarios.
    for (const char* body : {"one", "two"}) {
        std::string out;
        EXPECT_EQ(run(std::string("serve /x 200 \"") + body + "\"\nstart\nfetch /x\nframes 1\nexpect fetched " +
                          body + "\n",
                      out),
                  0)
            << out;
    }
    // And two at once: neither answers for the other.
    std::ostringstream out1, out2;
    ScenarioRunner first(out1), second(out2);
    install(first);
    install(second);
    EXPECT_EQ(first.runText("book book\nserve /x 200 \"mine\"\nstart\n", "1.scenario", dir), 0) << out1.str();
    EXPECT_EQ(second.runText("book book\nserve /x 200 \"yours\"\nstart\n", "2.scenario", dir), 0) << out2.str();
    EXPECT_NE(first.settings().get("services.host"), second.settings().get("services.host"));
    EXPECT_EQ(first.runText("fetch /x\nframes 1\nexpect fetched mine\n", "1.scenario", dir), 0) << out1.str();
}

TEST_F(ScenarioPlatformTest, PreferencesBeforeTheFirstStartAreWrittenOnce) {
    std::string out;
    // The second `pref` stands for what the running app stores; a restart must find it.
    EXPECT_EQ(run(R"(pref count 1
pref name "Ann"
start
expect pref count 1
pref count 5
start
expect pref count 5
expect pref name Ann
)",
                  out),
              0)
        << out;
}

TEST_F(ScenarioPlatformTest, WorkThatNeverSettlesIsAnError) {
    std::ostringstream out;
    ScenarioRunner runner(out);
    std::size_t stuck = 0;
    WorkInFlight::Source source;
    runner.installPlatform = [&](ScenarioRunner&, App& app) {
        source = app.workInFlight().add("stuck work", [&stuck] { return stuck; });
    };
    runner.settleTimeout = std::chrono::milliseconds(0);
    EXPECT_EQ(runner.runText("book book\nstart\nframes 1\n", "t.scenario", dir), 0) << out.str();
    stuck = 2;
    EXPECT_EQ(runner.runText("frames 1\n", "t.scenario", dir), 2);
    EXPECT_NE(out.str().find("work still in flight 0 ms after frame 2 (stuck work: 2)"), std::string::npos)
        << out.str();
}

}  // namespace
