/*
 * Tests the methods that change scene, language, model and lock, using small scenes built in code.
 * The destination is kept in the static SceneManager::sceneName, which the "Loading" scene reads
 * to know where to go, so a change takes several frames: request, "Loading", then the target. The
 * language, model and lock values are shared in the same way and do not belong to a scene.
 */
#include "shell/SceneManager.h"

#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "common/SystemLanguage.h"
#include "marker/SystemLock.h"
#include "platform/storage/PreferenceStore.h"
#include "shell/SystemModel.h"

namespace arbook::testing {
namespace {

class SceneManagerTest : public ShellFixture {
protected:
    // Both scenes get the same content, with "AR" as the next scene. The Marker child exists so
    // that a test can change it and see whether a reload put it back.
    SceneManagerTest() {
        for (const char* name : {"Scene_Logo", "AR"}) {
            scenes[name] = [](App&, Node& r) {
                auto& m = r.addComponent<SceneManager>();
                m.nextScene = "AR";
                r.app().createNode("Marker", &r);
            };
        }
        scenes["Locked"] = [](App&, Node& r) { r.addComponent<SceneManager>().isResetVar = true; };
        scenes["Plain"] = [](App&, Node& r) { r.addComponent<SceneManager>(); };
        startApp();
    }
    // Looked up on each call because a scene change replaces the component; the current scene must
    // contain one.
    SceneManager& manager() { return *app->findComponent<SceneManager>(); }
    void go(const std::string& scene) {
        // Loading directly goes round GotoScene, so the stored name is set by hand to match.
        // SetLanguage relies on it to know which scene to reload.
        SceneManager::sceneName = scene;
        ASSERT_TRUE(app->loadScene(scene));
        tick(1);
    }
};

TEST_F(SceneManagerTest, GotoSceneGoesThroughLoading) {
    go("Plain");
    manager().GotoScene("AR");
    EXPECT_EQ(SceneManager::sceneName, "AR");
    tick(1);
    EXPECT_EQ(app->sceneName(), "Loading");
    tick(1);
    EXPECT_EQ(app->sceneName(), "AR");
}

TEST_F(SceneManagerTest, SetSceneToGOLoadsNothing) {
    go("Plain");
    manager().SetSceneToGO("AR");
    // Three frames are enough for a full scene change in the other tests, so still being in
    // "Plain" means that none was requested.
    tick(3);
    EXPECT_EQ(SceneManager::sceneName, "AR");
    EXPECT_EQ(app->sceneName(), "Plain");
}

TEST_F(SceneManagerTest, SetLanguageReloadsTheSceneChosenLast) {
    go("Scene_Logo");
    // A change that only a rebuilt scene undoes; the scene name alone could not tell a reload from
    // no change.
    app->findPath("Scene_Logo/Marker")->setActive(false);
    manager().SetLanguage(2);
    EXPECT_EQ(SystemLanguage::language, Language::Thailand);
    // The default of -1 is no language used here, so a value that was never stored cannot pass.
    EXPECT_EQ(storage->preferences.getInt("Language", -1), 2);
    EXPECT_TRUE(app->log().contains("Thailand", LogLevel::Info));
    tick(3);
    EXPECT_EQ(app->sceneName(), "Scene_Logo");
    EXPECT_EQ(SceneManager::sceneName, "Scene_Logo");
    EXPECT_TRUE(app->findPath("Scene_Logo/Marker")->activeSelf());  // a fresh copy of the scene
}

TEST_F(SceneManagerTest, SetLanguageGotoSceneGoesToNextScene) {
    go("Scene_Logo");
    manager().SetLanguage_GotoScene(3);
    // The number picks the language: 2 was Thailand above and 3 is Japan.
    EXPECT_EQ(SystemLanguage::language, Language::Japan);
    EXPECT_EQ(SceneManager::sceneName, "AR");
    tick(3);
    EXPECT_EQ(app->sceneName(), "AR");
}

TEST_F(SceneManagerTest, LanguageWithoutANameIsLoggedAsItsNumber) {
    go("Plain");
    // A number outside the named languages is neither refused nor clamped; it is stored as it
    // came.
    manager().SetLanguage(7);
    EXPECT_TRUE(app->log().contains("7", LogLevel::Info));
    EXPECT_EQ(storage->preferences.getInt("Language", -1), 7);
}

TEST_F(SceneManagerTest, LanguageIsEnglishAgainAfterARestart) {
    go("Plain");
    manager().SetLanguage(1);
    EXPECT_EQ(SystemLanguage::language, Language::China);
    startApp();  // (this fixture's preferences live in memory; the scenarios restart on SQLite)
    // The language is not held by the App object, so it reads English here only because the new
    // start set it back from China.
    EXPECT_EQ(SystemLanguage::language, Language::English);
}

TEST_F(SceneManagerTest, GotoSetModelSetsTheModelId) {
    go("Plain");
    manager().GotoSetModel(12);
    EXPECT_EQ(SystemModel::modelID, 12);
}

TEST_F(SceneManagerTest, GotoURLOpensWebPagesOnly) {
    go("Plain");
    manager().GotoURL("https://example.org/help");
    manager().GotoURL("file:///etc/passwd");
    // Comparing the whole list checks both sides at once: the web page was opened and the file
    // address was not.
    EXPECT_EQ(storage->urls.opened(), (std::vector<std::string>{"https://example.org/help"}));
}

TEST_F(SceneManagerTest, IsResetVarClearsTheLockWhenTheSceneStarts) {
    struct Case {
        std::string scene;
        bool cleared;
    };
    // The second case guards the first: it shows that starting a scene does not clear the lock
    // unless isResetVar is set.
    for (const Case& c : {Case{"Locked", true}, Case{"Plain", false}}) {
        // Set again for each case, since the "Locked" scene has just cleared both flags.
        SystemLock::isLock = true;
        SystemLock::lockNow = true;
        go(c.scene);
        EXPECT_EQ(SystemLock::isLock, !c.cleared) << c.scene;
        EXPECT_EQ(SystemLock::lockNow, !c.cleared) << c.scene;
    }
}

TEST_F(SceneManagerTest, LoadingWithNoSceneStoredStaysAndSaysSo) {
    // Enters "Loading" directly, without go() storing a destination first; it must stay there and
    // not try to load an empty name.
    ASSERT_TRUE(app->loadScene("Loading"));
    tick(2);
    EXPECT_EQ(app->sceneName(), "Loading");
    EXPECT_TRUE(app->log().contains("no scene to load", LogLevel::Error));
}

}  // namespace
}  // namespace arbook::testing
