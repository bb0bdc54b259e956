/*
 * Checks that the finish button shows only while the last page of a scroll view is in view, and
 * that a component without its references complains once instead of every frame. The fixture
 * builds a three-page view by hand and adopts it into an app; the tests then change page and tick,
 * since the button is checked after a frame has run.
 */
#include "shell/HowToFinish.h"

#include <gtest/gtest.h>

#include "platform/App.h"
#include "platform/ui/PagedScrollView.h"
#include "platform/ui/RectTransform.h"

namespace arbook {
namespace {

class HowToFinishTest : public ::testing::Test {
protected:
    HowToFinishTest() {
        // Built detached so that goBtn and scrollSnap are set before the view joins the scene.
        auto view = app.createDetached("Help");
        Node& content = app.createNode("Content", view.get());
        for (int i = 0; i < 3; ++i) app.createNode("Page" + std::to_string(i), &content);
        Node& go = app.createNode("Go", view.get());
        scroll = &view->addComponent<PagedScrollView>();
        view->addComponent<RectTransform>();
        scroll->content = &content.addComponent<RectTransform>();
        auto& finish = view->addComponent<HowToFinish>();
        finish.goBtn = &go;
        finish.scrollSnap = scroll;
        std::vector<std::unique_ptr<Node>> nodes;
        nodes.push_back(std::move(view));
        // Ownership moves to the app here, but the nodes stay where they are, so the scroll
        // pointer remains good.
        app.adopt(std::move(nodes));
        app.tick(1.0 / 60);
    }
    bool goShown() { return app.findPath("Help/Go")->activeSelf(); }

    App app;
    PagedScrollView* scroll = nullptr;
};

TEST_F(HowToFinishTest, ShowsTheButtonOnTheLastPageOnly) {
    EXPECT_FALSE(goShown());
    // Pages count from 0, so with three pages the last one is 2.
    scroll->goToPage(1);
    app.tick(1.0 / 60);
    EXPECT_FALSE(goShown());
    scroll->goToPage(2);
    app.tick(1.0 / 60);
    EXPECT_TRUE(goShown());
    scroll->goToPage(1);  // paging back hides it again
    app.tick(1.0 / 60);
    EXPECT_FALSE(goShown());
}

TEST(HowToFinishMissing, MissingViewIsReportedOnceAndSkipped) {
    App app;
    Node& n = app.createNode("Help");
    n.addComponent<HowToFinish>();
    // Several frames are needed to tell an error reported once from one reported on each frame.
    for (int i = 0; i < 5; ++i) app.tick(1.0 / 60);
    int errors = 0;
    for (const auto& l : app.log().lines()) errors += l.level == LogLevel::Error;
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(app.log().contains("HowToFinish on Help: goBtn is not set", LogLevel::Error));
}

}  // namespace
}  // namespace arbook
