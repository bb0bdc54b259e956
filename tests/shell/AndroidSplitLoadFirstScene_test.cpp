/*
 * Runs the startup component through real scene changes on simulated storage, checking which files
 * reach the persistent folder and which scene follows. A test starts an app, adjusts settings,
 * platform or preferences, then loads "Startup" and ticks frames; the set-up comes before the load
 * so that the component sees it from its first frame. The files on disk outlive an app, which is
 * how the restart tests work, while the record of reads and the log begin anew with each start.
 */
#include "shell/AndroidSplitLoadFirstScene.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ShellFixture.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/PreferenceStore.h"
#include "shell/SceneManager.h"

namespace arbook::testing {
namespace {

// The order matters: the tests compare this list with the order in which reads were started, and
// the tracker.files setting in startAndroid names the same files in the same order.
const std::vector<std::string> kFiles = {"Data/A.dat", "Data/A.xml", "Data/B.dat", "Data/B.xml"};

class StartupTest : public ShellFixture {
protected:
    // The target scenes are empty because only their names are checked. Each source file holds its
    // own path as content, so a copy that landed under the wrong name would show.
    StartupTest() {
        scenes["Startup"] = [](App&, Node& r) { r.addComponent<AndroidSplitLoadFirstScene>().nextScene = "Register"; };
        scenes["Register"] = [](App&, Node&) {};
        scenes["Scene_Logo"] = [](App&, Node&) {};
        for (const auto& f : kFiles) writeFile(root / "StreamingAssets" / f, "bytes of " + f);
    }
    // An Android start from an expansion file, reads taking `readFrames` frames each.
    SimStorage& startAndroid(int readFrames = 2) {
        // startApp replaces both app and storage, so platform, path and settings have to be set
        // again on each start. The returned reference is good only until the next start.
        SimStorage& s = startApp();
        s.folders.setPlatform(PlatformKind::Android);
        s.folders.setDataPath("/data/app/main.7.org.example.obb");
        s.folders.setReadFrames(readFrames);
        // The uneven blanks around the commas are deliberate: they send the trimming of splitList
        // through the whole start as well.
        app->settings().set("tracker.files", "Data/A.dat, Data/A.xml,Data/B.dat , Data/B.xml");
        return s;
    }
    std::string persistent(const std::string& f) {
        // A file that is absent reads as an empty string, the same as an empty file, so comparing
        // with the expected content also proves that the file exists.
        std::ifstream in(root / "PersistentData" / f, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

TEST_F(StartupTest, SplitsTheFileListAndTrimsBlanks) {
    struct Case {
        std::string text;
        std::vector<std::string> want;
    };
    // Empty and blank-only pieces are dropped and blanks inside a name are kept: ",,a,, ,b," gives
    // just a and b, while "dir/x y.dat" stays whole.
    const std::vector<Case> cases = {
        {"", {}},
        {"a", {"a"}},
        {" a , b ,c", {"a", "b", "c"}},
        {",,a,, ,b,", {"a", "b"}},
        {"dir/x y.dat", {"dir/x y.dat"}},
    };
    for (const auto& c : cases) EXPECT_EQ(AndroidSplitLoadFirstScene::splitList(c.text), c.want) << c.text;
}

TEST_F(StartupTest, OtherPlatformGoesToTheConfiguredSceneInTheFirstFrame) {
    startApp();
    app->settings().set("tracker.files", "Data/A.dat");
    ASSERT_TRUE(app->loadScene("Startup"));
    // One frame is enough to choose the destination and enter "Loading"; two more bring up the
    // chosen scene.
    tick(1);
    EXPECT_EQ(SceneManager::sceneName, "Register");
    EXPECT_EQ(app->sceneName(), "Loading");
    tick(2);
    EXPECT_EQ(app->sceneName(), "Register");
    // A file list is set, yet nothing is read or copied, since the platform was not switched to
    // Android.
    EXPECT_TRUE(storage->folders.readsStarted().empty());
    EXPECT_FALSE(std::filesystem::exists(root / "PersistentData/Data/A.dat"));
}

TEST_F(StartupTest, RegisteredUserGoesToTheLogoScene) {
    // The stored "Poll" value takes precedence over the nextScene that the Startup builder
    // configured.
    startApp().preferences.setString("Poll", "1");
    ASSERT_TRUE(app->loadScene("Startup"));
    tick(3);
    EXPECT_EQ(app->sceneName(), "Scene_Logo");
}

TEST_F(StartupTest, AndroidWithoutExpansionFileStartsAtOnce) {
    SimStorage& s = startAndroid();
    // Replaces the .obb path set by startAndroid. With a plain .apk path the copying and the
    // five-second wait are both skipped, so three frames reach the next scene.
    s.folders.setDataPath("/data/app/base.apk");
    ASSERT_TRUE(app->loadScene("Startup"));
    tick(3);
    EXPECT_EQ(app->sceneName(), "Register");
    EXPECT_TRUE(s.folders.readsStarted().empty());
}

TEST_F(StartupTest, AndroidCopiesEveryFileOnceThenWaitsFiveSeconds) {
    SimStorage& s = startAndroid();
    ASSERT_TRUE(app->loadScene("Startup"));
    auto* startup = app->findComponent<AndroidSplitLoadFirstScene>();
    ASSERT_NE(startup, nullptr);
    // The log line of the last file marks the end of copying; all four files must be complete on
    // disk at that moment.
    tickUntil([&] { return logCount("Extracting Data/B.xml to Persistant Data") == 1; });
    EXPECT_EQ(s.folders.readsStarted(), kFiles);
    for (const auto& f : kFiles) {
        EXPECT_EQ(persistent(f), "bytes of " + f);
        EXPECT_EQ(logCount("Extracting " + f + " to Persistant Data"), 1);
    }
    EXPECT_EQ(app->sceneName(), "Startup");
    // Taken after the last copy, so the difference below measures the settling time alone and not
    // the frames spent reading.
    const double copied = app->time();
    tickUntil([&] { return app->sceneName() != "Startup"; });
    EXPECT_GE(app->time() - copied, AndroidSplitLoadFirstScene::kSettleSeconds);
    // The wait above ends as soon as "Startup" is left, which is when "Loading" takes over; the
    // destination needs a little longer.
    tick(2);
    EXPECT_EQ(app->sceneName(), "Register");
}

TEST_F(StartupTest, SecondAndroidStartReadsNothingAndStillWaits) {
    startAndroid();
    ASSERT_TRUE(app->loadScene("Startup"));
    tickUntil([&] { return app->sceneName() == "Register"; });
    // A new app on the same folders: the copies from the first run are still there, but the list
    // of started reads is empty again.
    SimStorage& s = startAndroid();
    ASSERT_TRUE(app->loadScene("Startup"));
    tick(10);
    EXPECT_TRUE(s.folders.readsStarted().empty());
    EXPECT_EQ(app->sceneName(), "Startup");
    const int frames = tickUntil([&] { return app->sceneName() != "Startup"; });
    // Five seconds at 60 frames each are 300 frames, and ten of them were already run above, which
    // leaves at least 290. This is well under the 2000-frame limit of tickUntil, so the limit
    // cannot pass for a finished wait.
    EXPECT_GE(frames, 5 * 60 - 10);
    // The log belongs to the second app, so the lines of the first run do not count here.
    EXPECT_EQ(logCount("Extracting Data/A.dat to Persistant Data"), 0);
}

TEST_F(StartupTest, CopyCutShortByAppEndIsFinishedOnTheNextStart) {
    startAndroid();
    ASSERT_TRUE(app->loadScene("Startup"));
    // Stops after the second of four files; the startAndroid below then destroys the app while the
    // sequence is still unfinished.
    tickUntil([&] { return logCount("Extracting Data/A.xml to Persistant Data") == 1; });
    // The app ends in the middle of the sequence; a later start copies only what is missing.
    SimStorage& s = startAndroid();
    ASSERT_TRUE(app->loadScene("Startup"));
    tickUntil([&] { return app->sceneName() == "Register"; });
    // Only the two files without a finished copy are read again, and still in list order.
    EXPECT_EQ(s.folders.readsStarted(), (std::vector<std::string>{"Data/B.dat", "Data/B.xml"}));
    for (const auto& f : kFiles) EXPECT_EQ(persistent(f), "bytes of " + f);
}

TEST_F(StartupTest, TemporaryLeftByACutShortWriteDoesNotCountAsCopied) {
    const auto target = root / "PersistentData/Data/A.dat";
    // Part of the content sits under the temporary name and the target itself is absent. If the
    // temporary counted as a copy, A.dat would be skipped and the read check below would fail.
    writeFile(temporaryFileFor(target), "bytes of");  // a write cut short
    SimStorage& s = startAndroid();
    ASSERT_TRUE(app->loadScene("Startup"));
    tickUntil([&] { return app->sceneName() == "Register"; });
    EXPECT_EQ(s.folders.readsStarted().front(), "Data/A.dat");
    EXPECT_EQ(persistent("Data/A.dat"), "bytes of Data/A.dat");
}

TEST_F(StartupTest, MissingAndRefusedFilesAreLoggedAndSkipped) {
    SimStorage& s = startAndroid();
    // Two paths that leave the folder, one file that does not exist, and one good file last, which
    // shows that the earlier failures do not stop the sequence.
    app->settings().set("tracker.files", "../outside.dat,/etc/hostname,Data/Missing.xml,Data/B.dat");
    ASSERT_TRUE(app->loadScene("Startup"));
    tickUntil([&] { return app->sceneName() == "Register"; });
    // Refused paths never get as far as a read; the missing file does, and fails there.
    EXPECT_EQ(s.folders.readsStarted(), (std::vector<std::string>{"Data/Missing.xml", "Data/B.dat"}));
    EXPECT_TRUE(app->log().contains("AndroidSplitLoadFirstScene: refused tracker file \"../outside.dat\"", LogLevel::Error));
    EXPECT_TRUE(app->log().contains("AndroidSplitLoadFirstScene: refused tracker file \"/etc/hostname\"", LogLevel::Error));
    EXPECT_TRUE(app->log().contains("Error unpacking:", LogLevel::Error));
    EXPECT_TRUE(app->log().contains(" path: " + (root / "StreamingAssets/Data/Missing.xml").string(), LogLevel::Error));
    EXPECT_FALSE(std::filesystem::exists(root / "PersistentData/Data/Missing.xml"));
    // This is where "../outside.dat" would land when taken relative to the PersistentData folder.
    EXPECT_FALSE(std::filesystem::exists(root / "outside.dat"));
    EXPECT_EQ(persistent("Data/B.dat"), "bytes of Data/B.dat");
}

TEST_F(StartupTest, LogsTheFilesAndWarnsOnceWithoutHosts) {
    startAndroid();
    ASSERT_TRUE(app->loadScene("Startup"));
    tick(1);
    // The file names are expected at Error level, so lowering the level of that message breaks
    // this test.
    for (const auto& f : kFiles) EXPECT_TRUE(app->log().contains(f, LogLevel::Error)) << f;
    int warnings = 0;
    // Adds one for each warning of whatever text; the check after it then shows that the single
    // warning is the one about hosts.
    for (const auto& l : app->log().lines()) warnings += l.level == LogLevel::Warning;
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(app->log().contains("no web service host configured (services.host, viewcounter.host)", LogLevel::Warning));
}

TEST_F(StartupTest, NoWarningWhenBothHostsAreSet) {
    startApp();
    app->settings().set("services.host", "https://example.org");
    app->settings().set("viewcounter.host", "https://example.org");
    ASSERT_TRUE(app->loadScene("Startup"));
    tick(1);
    // Looks at the level and not at the text, so an unrelated warning during the first frame fails
    // this test too.
    for (const auto& l : app->log().lines()) EXPECT_NE(l.level, LogLevel::Warning) << l.text;
}

}  // namespace
}  // namespace arbook::testing
