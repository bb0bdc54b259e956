// The scoring page's total and picture choice, its renderer switching, and the model finder's search
// order and counting, on components built by hand.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pages/CountChild.h"
#include "pages/Page183.h"
#include "pages/Page_140.h"
#include "platform/App.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Renderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace arbook;

namespace {

class ScoringPageTest : public ::testing::Test {
protected:
    ScoringPageTest() {
        Node& n = app.createNode("Page");
        Node& boxNode = app.createNode("Box", &n);
        Node& part = app.createNode("Part", &n);
        Node& hidden = app.createNode("Hidden", &n);
        hidden.setActive(false);
        box = &boxNode.addComponent<Renderer>();
        partRenderer = &part.addComponent<Renderer>();
        hiddenRenderer = &hidden.addComponent<Renderer>();
        animator = &n.addComponent<Animator>();
        result = &app.createNode("Result").addComponent<Image>();
        resetButton = &app.createNode("ResetButton");
        // Both begin hidden, so a test can see when scoring shows them.
        result->node().setActive(false);
        resetButton->setActive(false);
        page = &n.addComponent<Page_140>();
        page->anim = animator;
        page->box = box;
        page->resultImage = result;
        page->resetButton = resetButton;
        // A total of 1 takes the first picture, 2 the second and 3 the third; higher totals stay
        // on the third.
        page->sprites = {{"p1.png"}, {"p2.png"}, {"p3.png"}};
    }
    App app;
    Page_140* page;
    Renderer *box, *partRenderer, *hiddenRenderer;
    Animator* animator;
    Image* result;
    Node* resetButton;
};

TEST_F(ScoringPageTest, PictureFollowsTotalAndLastPictureBeyondTheEnd) {
    struct Case {
        int score;
        int total;
        std::string sprite;  // "" : the result stays hidden
    };
    // The scores add up over the cases, so their order matters: 0, -2, 1, 3, 8, 0. A total of zero
    // or less leaves the result as it is: hidden in the first two cases, but still shown with
    // p3.png in the last, where -8 brings 8 back to 0.
    const std::vector<Case> cases = {{0, 0, ""}, {-2, -2, ""}, {3, 1, "p1.png"}, {2, 3, "p3.png"},
                                     {5, 8, "p3.png"}, {-8, 0, "p3.png"}};
    for (const Case& c : cases) {
        page->ProcessScore(c.score);
        EXPECT_EQ(page->index, c.total);
        EXPECT_EQ(animator->integers().at("State"), c.total);
        EXPECT_EQ(result->node().activeSelf(), !c.sprite.empty()) << "total " << c.total;
        if (!c.sprite.empty()) {
            EXPECT_EQ(result->sprite.path, c.sprite);
        }
    }
    // The animation is triggered by every score, also by those that show no picture.
    EXPECT_EQ(animator->triggerCount("Action"), static_cast<int>(cases.size()));
}

TEST_F(ScoringPageTest, RenderersOfActiveNodesOffButTheBoxAndResetClears) {
    page->ProcessScore(2);
    // Reset hides the result and its button and sets the total and "State" to 0, but it does not
    // switch the renderer of the part back on.
    page->Reset();
    EXPECT_EQ(page->index, 0);
    EXPECT_TRUE(box->enabled());
    EXPECT_FALSE(partRenderer->enabled());
    EXPECT_TRUE(hiddenRenderer->enabled());  // on an inactive node: left alone
    EXPECT_FALSE(result->node().activeSelf());
    EXPECT_FALSE(resetButton->activeSelf());
    EXPECT_EQ(animator->integers().at("State"), 0);
}

TEST_F(ScoringPageTest, MissingReferencesAreSkippedWithOneErrorEach) {
    // The sequence number the next log line will get, or 0 while the log is empty, so that
    // messages from the setup are not counted.
    const std::uint64_t from = app.log().lines().empty() ? 0 : app.log().lines().back().seq + 1;
    page->anim = nullptr;
    page->resultImage = nullptr;
    page->ProcessScore(1);
    // The second call meets the same two gaps and must stay silent about them, while its score
    // still counts.
    page->ProcessScore(1);
    EXPECT_EQ(page->index, 2);
    int errors = 0;
    for (const LogLine& l : app.log().lines()) {
        if (l.seq >= from && l.level == LogLevel::Error && l.text.find("Page_140 on Page") != std::string::npos) ++errors;
    }
    EXPECT_EQ(errors, 2);  // anim and resultImage, once each
    // The reset button does not depend on the missing picture and is shown all the same.
    EXPECT_TRUE(resetButton->activeSelf());
}

class FinderPageTest : public ::testing::Test {
protected:
    FinderPageTest() {
        for (const char* name : {"A", "B", "C"}) {
            Node& m = app.createNode(name);
            // Tilted before being hidden, so that a later reset has something to straighten.
            m.setEulerAngles(Vec3(10, 20, 30));
            m.setActive(false);
            models.push_back(&m);
        }
        page = &app.createNode("Page").addComponent<Page183>();
        // Each entry pairs a wanted numB and numE with a model. The first two want the same pair,
        // so only the order of the list decides between them.
        page->models = {{2, 1, models[0]}, {2, 1, models[1]}, {0, 0, models[2]}};
    }
    App app;
    std::vector<Node*> models;
    Page183* page;
};

TEST_F(FinderPageTest, FirstMatchingPairWinsAndNoMatchChangesNothing) {
    EXPECT_TRUE(page->FindModel());  // (0, 0) with nothing counted
    EXPECT_TRUE(models[2]->activeSelf());
    // A score of 1 adds to numB and the 7 adds to numE, which leads to the pair (2, 1).
    page->AddScore(1);
    page->AddScore(7);
    page->AddScore(1);
    EXPECT_EQ(page->numB, 2);
    EXPECT_EQ(page->numE, 1);
    EXPECT_TRUE(page->FindModel());
    EXPECT_TRUE(models[0]->activeSelf());
    EXPECT_FALSE(models[1]->activeSelf());
    EXPECT_FALSE(models[2]->activeSelf());
    // A score of 0 counts too, so the pair is no longer (2, 1) and no entry fits. The model found
    // before stays shown.
    page->AddScore(0);
    EXPECT_FALSE(page->FindModel());
    EXPECT_TRUE(models[0]->activeSelf());
}

TEST_F(FinderPageTest, ResetRotateStraightensShownAndHiddenModels) {
    // One model is shown and two stay hidden, so the loop below checks both kinds.
    models[0]->setActive(true);
    page->ResetRotate();
    for (Node* m : models) {
        const Vec3 e = m->eulerAngles();
        EXPECT_NEAR(e.x + e.y + e.z, 0, 1e-3) << m->name();
    }
}

TEST(CountChildTest, CountsDirectChildrenActiveOrNot) {
    App app;
    Node& cell = app.createNode("Cell");
    // The label is outside the cell; as a child of it, it would be counted itself.
    Text& label = app.createNode("Label").addComponent<Text>();
    auto& counter = cell.addComponent<CountChild>();
    counter.countText = &label;
    app.createNode("a", &cell);
    app.createNode("b", &cell).setActive(false);
    // Node c is created first and becomes the third direct child. The grandchild hangs below it
    // and is not counted, which leaves a, b and c.
    app.createNode("grandchild", &app.createNode("c", &cell));
    // The text is written during the frame, so children added after the component are included.
    app.tick(1.0 / 60);
    EXPECT_EQ(label.text, "x 3");
}

}  // namespace
