/*
 * Runs short scenario scripts through ScenarioRunner and checks the return code together with the
 * text the runner writes. The fixture writes a small book into a temporary folder, and its helper
 * puts a line naming that book in front of the script, so line numbers in messages are one higher
 * than in the test's own text. The tests hold three return codes apart: 0 when the expectations
 * hold, 1 when one fails, and 2 when a command cannot be carried out. The GUI test builds its own
 * runner, because the simulated input and GUI must be set up before the script runs.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TestTypes.h"
#include "backends/sim/gui/SimGui.h"
#include "backends/sim/input/SimInput.h"
#include "runner/ScenarioRunner.h"

using namespace arbook;

namespace {

class ScenarioTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        // Process id and test name together give tests that run at the same time separate folders.
        dir = std::filesystem::temp_directory_path() /
              ("arbook-scn-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An ofstream does not create missing folders, so both levels must exist before the files
        // below are written.
        std::filesystem::create_directories(dir / "book/scenes");
        // The stream is a temporary: the file is flushed and closed at the end of the statement,
        // before a runner opens the book.
        std::ofstream(dir / "book/book.json")
            << R"({"firstScene":"One","scenes":{"One":"scenes/one.json","Two":"scenes/two.json"}})";
        std::ofstream(dir / "book/scenes/one.json") << R"({"nodes":[
            {"name":"A","position":[1,2,3],"components":[{"type":"Target","count":1},
              {"type":"Holder","target":"@A","onPress":[{"node":"A","call":"Target.Add","args":[10]}]}],
             "children":[{"name":"Child","layer":8},{"name":"Other"}]}]})";
        std::ofstream(dir / "book/scenes/two.json") << R"({"nodes":[{"name":"Z"}]})";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Replaces output with what this one script wrote; a new runner and stream are made per call,
    // so two calls in one test do not mix.
    int run(const std::string& text, std::string& output) {
        std::ostringstream out;
        ScenarioRunner runner(out);
        const int rc = runner.runText("book book\n" + text, "t.scenario", dir);
        output = out.str();
        return rc;
    }
};

}  // namespace

TEST_F(ScenarioTest, ExpectationsThatHoldPass) {
    std::string out;
    // Count starts at 1 and Add 4 makes it 5. Child has no position of its own, so its world
    // position is that of A. Switching A off hides Child while Child's own active flag stays on,
    // which is why shown and active differ at the end.
    const int rc = run(R"(start
expect scene One
expect field A Target.count 1
call A Target.Add 4
expect field A Target.count 5
set A Target.label "two words"
expect field A Target.label "two words"
expect field A Holder.target "@A"
expect position A 1 2 3
expect position A/Child 1 2 3 world ~0.001
expect layer A/Child 8
expect count A 2
expect parent A/Child A
expect parent A none
activate A/Other off
expect active A/Other no
expect shown A/Other no
expect shown A/Child yes
call A Node.SetActive false
expect shown A/Child no
expect active A/Child yes
expect global Target.hits 0
frames 3
wait 0.5
dump A
)",
                       out);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_NE(out.find("all expectations held"), std::string::npos);
    EXPECT_NE(out.find("+ Target {\"count\":5"), std::string::npos) << out;
}

TEST_F(ScenarioTest, FailedExpectationNamesLineAndFoundValue) {
    std::string out;
    // The comment line is counted too: book is 1, start 2, frames 3, the comment 4 and the failing
    // expectation 5.
    const int rc = run("start\nframes 1\n# a comment\nexpect field A Target.count 2\nexpect scene One\n", out);
    EXPECT_EQ(rc, 1);
    // Line 5 of the text: the runner's own "book" line comes first.
    EXPECT_NE(out.find("t.scenario:5: expectation failed: expect field A Target.count 2\n  found: 1"),
              std::string::npos)
        << out;
}

TEST_F(ScenarioTest, LogLinesMatchInOrderSinceTheLastMatch) {
    std::string out;
    // A match moves the search past the matched line. The three expectations use up Add 1, Add 2
    // and Add 1 in turn, so nolog finds no Add 2 in what is left although the log has one.
    const char* inOrder = R"(start
call A Target.Add 1
call A Target.Add 2
call A Target.Add 1
expect log "Add 1"
expect log "Add 2"
expect log "Add 1"
expect nolog "Add 2"
)";
    EXPECT_EQ(run(inOrder, out), 0) << out;
    const char* outOfOrder = R"(start
call A Target.Add 1
call A Target.Add 2
expect log "Add 2"
expect log "Add 1"
)";
    EXPECT_EQ(run(outOfOrder, out), 1) << out;
    EXPECT_NE(out.find("t.scenario:6: expectation failed: expect log \"Add 1\""), std::string::npos) << out;
}

TEST_F(ScenarioTest, FailingSceneLoadStopsTheScenario) {
    std::string out;
    EXPECT_EQ(run("start\nstart Nope\n", out), 2);
    EXPECT_NE(out.find("t.scenario:3: start Nope"), std::string::npos) << out;
    EXPECT_NE(out.find("no scene \"Nope\""), std::string::npos) << out;
}

TEST_F(ScenarioTest, BadScenariosAreErrorsNotFailures) {
    // Each row must end in 2, and want is a piece of the message that may stand anywhere in the
    // output.
    const struct {
        const char* name;
        const char* text;
        const char* want;
    } cases[] = {
        {"unknown command", "jump\n", "unknown command \"jump\""},
        {"before start", "frames 1\n", "has not started"},
        {"missing node", "start\nexpect active Nowhere yes\n", "no node \"Nowhere\""},
        {"wrong arg count", "start\nframes\n", "usage: frames N"},
        {"bad number", "start\nframes many\n", "N must be a number"},
        {"unterminated quote", "start\nexpect log \"open\n", "unterminated quote"},
        {"unknown operation", "start\ncall A Target.Fly\n", "no operation \"Fly\""},
        {"bad call argument", "start\ncall A Target.Add x\n", "argument 1 must be int"},
        {"click without a GUI", "start\nclick \"OK\"\n", "this run has no recorded GUI"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out;
        EXPECT_EQ(run(c.text, out), 2) << out;
        EXPECT_NE(out.find(c.want), std::string::npos) << out;
    }
}

TEST_F(ScenarioTest, ClickingAGuiButtonThatWasNotDrawnIsAnError) {
    std::ostringstream out;
    ScenarioRunner runner(out);
    // With a recording GUI installed, click gets as far as looking for the button, unlike the
    // table row above where there is no GUI to look in.
    runner.installPlatform = [](ScenarioRunner&, App& app) {
        installSimInput(app);
        installSimGui(app);
    };
    EXPECT_EQ(runner.runText("book book\nstart\nframes 1\nclick \"OK\"\n", "t.scenario", dir), 2) << out.str();
    EXPECT_NE(out.str().find("no GUI button \"OK\" in the last frame"), std::string::npos) << out.str();
}

TEST_F(ScenarioTest, ExpectErrorAndNologLookAfterTheMark) {
    std::string out;
    const char* text = R"(start
call A Target.Add -1
expect error "negative add"
mark
expect nolog "Add -1"
call A Target.Add 3
expect error "negative add"
)";
    EXPECT_EQ(run(text, out), 1) << out;
    EXPECT_NE(out.find("t.scenario:8: expectation failed"), std::string::npos) << out;
    EXPECT_NE(out.find("no error line containing it since the mark"), std::string::npos) << out;
}
