/*
 * Checks that a single sound object is made from a template, lives on across scene changes and
 * keeps its effects playing. Each scene gets a SoundManager holding the template and a PlaySFX
 * that starts sounds by file name. The sound files and the media backend are simulated, so the
 * tests look at counts and states instead of listening.
 */
#include "shell/SoundManager.h"

#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "backends/sim/media/SimMedia.h"
#include "platform/media/AudioSource.h"
#include "shell/PlaySFX.h"

namespace arbook::testing {
namespace {

class SoundManagerTest : public ShellFixture {
protected:
    SoundManagerTest() {
        // The .wav files hold plain text instead of audio, and each has a .length file beside it.
        writeFile(root / "book/sfx/click.wav", "wave");
        writeFile(root / "book/sfx/click.wav.length", "2");
        writeFile(root / "book/sfx/pop.wav", "wave");
        writeFile(root / "book/sfx/pop.wav.length", "2");
        for (const char* name : {"First", "Second"}) {
            // The builder reads templateName when the scene is loaded, not when it is registered,
            // so a test can change the name first.
            scenes[name] = [this](App& a, Node& r) {
                r.addComponent<SoundManager>().soundObject = templateNamed(a, templateName);
                r.addComponent<PlaySFX>();
            };
        }
        startApp();
        app->settings().set("book.dir", (root / "book").string());
        installSimMedia(*app);
    }
    // A sound-object template kept by the test (templates never run hooks).
    Node* templateNamed(App& a, const std::string& name) {
        // The fixture owns the templates. Growing the vector moves only the owning pointers, so
        // node addresses handed out earlier stay good.
        templates.push_back(a.createDetached(name));
        templates.back()->addComponent<AudioSource>();
        return templates.back().get();
    }
    std::vector<Node*> soundObjects() {
        std::vector<Node*> out;
        // Looks at root nodes only; a sound object placed under another node would not be found.
        for (Node* r : app->roots())
            if (r->name() == "SoundObject") out.push_back(r);
        return out;
    }
    PlaySFX& player() { return *app->findComponent<PlaySFX>(); }

    std::string templateName = "SoundObject";
    std::vector<std::unique_ptr<Node>> templates;
};

TEST_F(SoundManagerTest, OneSoundObjectSurvivesSceneChanges) {
    ASSERT_TRUE(app->loadScene("First"));
    ASSERT_EQ(soundObjects().size(), 1u);
    // Kept to compare addresses later: one object alone could also be a new one that replaced the
    // first.
    Node* first = soundObjects().front();
    EXPECT_TRUE(first->keptAcrossLoads());
    ASSERT_TRUE(app->loadScene("Second"));
    ASSERT_TRUE(app->loadScene("First"));
    ASSERT_EQ(soundObjects().size(), 1u);
    EXPECT_EQ(soundObjects().front(), first);
}

TEST_F(SoundManagerTest, EffectsOverlapAndOutliveTheScene) {
    ASSERT_TRUE(app->loadScene("First"));
    player().Play("sfx/click.wav");
    // Lets the first effect run for a few frames, so that the second one really starts while it is
    // playing.
    tick(3);
    player().Play("sfx/pop.wav");
    tick(1);
    AudioSource* source = soundObjects().front()->getComponent<AudioSource>();
    EXPECT_EQ(source->oneShotCount(), 2u);  // the second did not cut the first
    ASSERT_TRUE(app->loadScene("Second"));
    tick(1);
    // The source pointer was taken before the scene change and is usable here because its node is
    // kept across loads.
    EXPECT_EQ(source->oneShotCount(), 2u);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(SoundManagerTest, PlayWithoutSoundObjectIsAnError) {
    // Adding a scene after startApp works because the scene source refers to this map and does not
    // copy it.
    scenes["Bare"] = [](App&, Node& r) { r.addComponent<PlaySFX>(); };
    ASSERT_TRUE(app->loadScene("Bare"));
    player().Play("sfx/click.wav");
    EXPECT_TRUE(app->log().contains("no SoundObject with an AudioSource", LogLevel::Error));
}

TEST_F(SoundManagerTest, MisnamedTemplateIsWarnedAbout) {
    // Must come before the load, which builds the template under this name.
    templateName = "Sounds";
    ASSERT_TRUE(app->loadScene("First"));
    EXPECT_TRUE(app->log().contains("is not named SoundObject", LogLevel::Warning));
    EXPECT_TRUE(soundObjects().empty());
}

}  // namespace
}  // namespace arbook::testing
