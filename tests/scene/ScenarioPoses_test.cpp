// The scenario commands that pose pages for the scripted tracker and look at where nodes appear.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "backends/sim/tracker/SimTracker.h"
#include "runner/ScenarioRunner.h"

using namespace arbook;

namespace {

class ScenarioPosesTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("arbook-poses-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir / "book/scenes");
        std::ofstream(dir / "book/book.json") << R"({"firstScene":"One","scenes":{"One":"scenes/one.json"},
            "settings":{"screen.width":"1000","screen.height":"1000"}})";
        // A camera at the origin with a 90 degree view, a page it sees and one without a camera.
        std::ofstream(dir / "book/scenes/one.json") << R"({"nodes":[
            {"name":"Eye","components":[{"type":"Camera","fieldOfView":90,"cullingMask":1}]},
            {"name":"Page","components":[{"type":"ImageTarget","targetName":"page","arCamera":"@Eye"}],
             "children":[{"name":"Content","position":[0.5,0,0]}]},
            {"name":"Loose","components":[{"type":"ImageTarget","targetName":"loose"}]}]})";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    int run(const std::string& text, std::string& output) {
        std::ostringstream out;
        ScenarioRunner runner(out);
        runner.installPlatform = [](ScenarioRunner&, App& app) { installScriptedTracker(app); };
        const int rc = runner.runText("book book\nstart\n" + text, "t.scenario", dir);
        output = out.str();
        return rc;
    }
};

TEST_F(ScenarioPosesTest, PosesPlaceThePageWhereTheySay) {
    std::string out;
    // At distance 2 the view is 2 units each way of the centre: (1, -1, 2) is at (750, 250). A page
    // 500 pixels high (A4: 1.414 widths) square to the camera at the centre is 1.414 ahead (there the
    // view is 1.414 each way: 500 pixels a unit / 1.414), and its content half a width to its right
    // shows 176.8 pixels right of it.
    EXPECT_EQ(run(R"(target page tracked at 1 -1 2
frames 1
expect screen Page 750 250 ~0.01
expect onscreen Page yes
target page tracked on-screen 500 500 500
frames 1
expect screen Page 500 500 ~0.01
expect screen Page/Content 676.8 500 ~0.2
expect position Page 0 0 1.4143 world ~0.001
target page tracked at 0 0 -1
frames 1
expect onscreen Page no
)", out), 0) << out;
}

TEST_F(ScenarioPosesTest, WrongPlacesAreFailuresThatSayWhereTheNodeIs) {
    std::string out;
    EXPECT_EQ(run("target page tracked at 1 -1 2\nframes 1\nexpect screen Page 700 250\n", out), 1) << out;
    EXPECT_NE(out.find("(750, 250) through camera \"Eye\""), std::string::npos) << out;
    EXPECT_EQ(run("target page tracked at 1 -1 2\nframes 1\nexpect onscreen Page no\n", out), 1) << out;
    EXPECT_NE(out.find("on screen at (750, 250)"), std::string::npos) << out;
}

TEST_F(ScenarioPosesTest, BadPosesAreErrors) {
    const struct {
        const char* name;
        const char* text;
        const char* want;
    } cases[] = {
        {"short position", "target page tracked at 1 2\n", "\"at\" takes X Y Z"},
        {"half a turn", "target page tracked at 1 2 3 10 20\n", "\"at\" takes X Y Z"},
        {"no pose when lost", "target page nopose at 0 0 1\n", "takes no position"},
        {"unknown form", "target page tracked near 1 2 3\n", "expected \"at\" or \"on-screen\""},
        {"no height", "target page tracked on-screen 500 500 0\n", "HEIGHT is the page's height in pixels"},
        {"no camera", "target loose tracked on-screen 500 500 300\n", "no image target \"loose\" with an arCamera"},
        {"bad number", "target page tracked at x 0 1\n", "X must be a number"},
        {"bad tolerance", "expect screen Page 1 2 3\n", "(~TOLERANCE)"},
        {"bad answer", "expect onscreen Page maybe\n", "yes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out;
        EXPECT_EQ(run(c.text, out), 2) << out;
        EXPECT_NE(out.find(c.want), std::string::npos) << out;
    }
}

}  // namespace
