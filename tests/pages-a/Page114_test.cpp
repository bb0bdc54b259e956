// The bundle-swapping page: the first bundle chosen once at the start, a later choice hiding the one
// shown and handing its media to the swappable controller, and positions outside the list.

#include <gtest/gtest.h>

#include <string>

#include "media/InteractiveMultipleMediaForSwap.h"
#include "pages/Page114.h"
#include "platform/App.h"
#include "platform/Log.h"
#include "platform/anim/Animator.h"
#include "platform/media/VideoPlayer.h"

using namespace arbook;

namespace {

// A page with two bundles, both hidden at first, and the controller that receives the media of the
// chosen one. The page stays inactive until start() is called, so a test can change its fields
// before the start hook sees them.
class Page114Test : public ::testing::Test {
protected:
    Page114Test() {
        Node& playerNode = app.createNode("Player");
        player = &playerNode.addComponent<InteractiveMultipleMediaForSwap>();
        pageNode = &app.createNode("Page");
        pageNode->setActive(false);
        page = &pageNode->addComponent<Page114>();
        page->interactiveObj = Ref<InteractiveMultipleMediaForSwap>(player);
        for (int i = 0; i < 2; ++i) {
            Node& content = app.createNode("Bundle" + std::to_string(i));
            content.setActive(false);
            MediaInfo m;
            m.content = Ref<Node>(&content);
            m._anim = Ref<Animator>(&app.createNode("Body", &content).addComponent<Animator>());
            m.media = Ref<VideoPlayer>(&app.createNode("Screen", &content).addComponent<VideoPlayer>());
            // Only bundle 1 splits its sound, so the handover of this flag can be told apart from
            // a value left over from the other bundle.
            m.isSplitSound = i == 1;
            page->medias.push_back(m);
        }
    }
    // Activates the page and runs its first frame (its start hook).
    void start(int firstId) {
        // The id has to be set before activation, because the start hook run by the tick takes it
        // as the first choice.
        page->id = firstId;
        pageNode->setActive(true);
        app.tick(1.0 / 60);
    }
    Node* bundle(int i) const { return page->medias[static_cast<std::size_t>(i)].content.get(); }
    // True only if the animator, the video player and the sound flag held by the controller all
    // belong to bundle i, so a partial handover counts as none.
    bool handedOver(int i) const {
        const MediaInfo& m = page->medias[static_cast<std::size_t>(i)];
        return player->_anim == m._anim.get() && player->media == m.media.get() && player->isSplitSound == m.isSplitSound;
    }

    App app;
    InteractiveMultipleMediaForSwap* player = nullptr;
    Node* pageNode = nullptr;
    Page114* page = nullptr;
};

TEST_F(Page114Test, StartChoosesTheBundleTheSceneGives) {
    start(1);
    EXPECT_EQ(page->id, 1);
    EXPECT_EQ(page->content.get(), bundle(1));
    EXPECT_TRUE(bundle(1)->activeSelf());
    EXPECT_FALSE(bundle(0)->activeSelf());
    EXPECT_TRUE(handedOver(1));
}

TEST_F(Page114Test, ChoosingAnotherHidesTheFirstAndPlaysTheSecond) {
    start(0);
    EXPECT_TRUE(bundle(0)->activeSelf());
    page->SetContent(1);
    EXPECT_FALSE(bundle(0)->activeSelf());
    EXPECT_TRUE(bundle(1)->activeSelf());
    EXPECT_EQ(page->id, 1);
    EXPECT_TRUE(handedOver(1));
    // A lower bound, because the choice made at the start asks for a play as well and may still be
    // waiting.
    EXPECT_GE(player->pendingPlays(), 1);  // Play() waits for the end of the frame
}

TEST_F(Page114Test, PositionOutsideTheListHidesTheContentAndKeepsTheId) {
    // The list has two entries, so 2 is the first position past its end. The page is never
    // activated in this test: SetContent works without the start hook having run.
    for (int index : {2, -1, 1000}) {
        SCOPED_TRACE(index);
        // Every pass begins by choosing bundle 1, which also hides the bundle 0 that the pass
        // before left shown.
        page->SetContent(1);
        ASSERT_TRUE(handedOver(1));
        page->SetContent(index);
        EXPECT_FALSE(bundle(0)->activeSelf());
        EXPECT_FALSE(bundle(1)->activeSelf());
        EXPECT_EQ(page->id, 1);
        EXPECT_TRUE(handedOver(1));  // nothing else handed over
        // The hidden content stays the page's content: choosing again hides it once more, harmlessly.
        page->SetContent(0);
        EXPECT_TRUE(bundle(0)->activeSelf());
        EXPECT_FALSE(bundle(1)->activeSelf());
    }
}

TEST_F(Page114Test, LaterActivationsDoNotChooseAgain) {
    start(0);
    // This choice also stores 1 as the id, so both the id and the shown bundle differ from the
    // first choice when the page is activated again.
    page->SetContent(1);
    pageNode->setActive(false);
    pageNode->setActive(true);
    app.tick(1.0 / 60);
    EXPECT_EQ(page->id, 1);
    EXPECT_TRUE(bundle(1)->activeSelf());
    EXPECT_FALSE(bundle(0)->activeSelf());
}

TEST_F(Page114Test, ContentGivenBySceneDataIsHiddenFirst) {
    Node& cover = app.createNode("Cover");
    // Whatever content refers to is hidden before the chosen bundle is shown, even if it is not
    // one of the bundles in the list.
    page->content = Ref<Node>(&cover);
    start(0);
    EXPECT_FALSE(cover.activeSelf());
    EXPECT_TRUE(bundle(0)->activeSelf());
}

TEST_F(Page114Test, MissingControllerShowsTheContentAndReportsTheGap) {
    page->interactiveObj = nullptr;
    // Taken before start(), because the message is written while the first frame runs.
    const auto from = app.log().nextSeq();
    start(0);
    EXPECT_TRUE(bundle(0)->activeSelf());
    EXPECT_EQ(page->id, 0);
    EXPECT_TRUE(app.log().contains("Page114 on Page: interactiveObj is not set", LogLevel::Error, from));
}

}  // namespace
