// The animated pages: the state a pair of choices plays, the model's drawing switched on the page's
// active part only, the panel on activation, and a missing animator reported instead of played.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pages/Page103.h"
#include "pages/Page154.h"
#include "pages/Page198.h"
#include "pages/Page51.h"
#include "platform/App.h"
#include "platform/Log.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Renderer.h"

using namespace arbook;

namespace {

// A page node with an animator (no controller: it keeps parameters), a panel, a drawn model and a
// hidden part whose renderer must not be touched.
template <class Page>
struct PageFixture {
    // Owns all the nodes and components that the raw pointers below refer to, so they stay valid
    // for the life of the fixture.
    App app;
    Node* pageNode;
    Animator* anim;
    Node* panel;
    Renderer* model;
    Renderer* hiddenPart;
    Page* page;

    PageFixture() {
        pageNode = &app.createNode("Page");
        // The page is put together while inactive, so that its activation hook does not run before
        // anim and canvas are set. Activating it at the end runs the hook with both in place, and
        // the tick then runs the first frame. A test therefore starts after one activation, with
        // the effects of that activation already visible.
        pageNode->setActive(false);
        anim = &pageNode->addComponent<Animator>();
        panel = &app.createNode("Panel");
        model = &app.createNode("Model", pageNode).addComponent<Renderer>();
        Node& hidden = app.createNode("Hidden", pageNode);
        hidden.setActive(false);
        hiddenPart = &hidden.addComponent<Renderer>();
        page = &pageNode->addComponent<Page>();
        page->anim = Ref<Animator>(anim);
        page->canvas = Ref<Node>(panel);
        pageNode->setActive(true);
        app.tick(1.0 / 60);
    }
    // A parameter that was never set reads as 0, so 0 stands for "no state played yet".
    int state() { return anim->getInteger("State"); }
    // Counts every firing since the fixture was built, including those caused by the activation in
    // the constructor.
    int actions() const { return anim->triggerCount("Action"); }
};

struct Choice {
    const char* what;  // "gas" or "iron"
    int value;
    int state;         // "State" afterwards
    int actions;       // how often "Action" has fired so far
    bool drawn;        // the model is drawn afterwards
};

struct Page51Case {
    const char* name;
    int mainGas, iron;  // scene data
    std::vector<Choice> choices;
};

class Page51States : public ::testing::TestWithParam<Page51Case> {};

TEST_P(Page51States, PlaysThePairOnlyWhenBothAreChosen) {
    const Page51Case& c = GetParam();
    PageFixture<Page51> f;
    // Set after the page has been activated: the page uses the values it finds when a choice is
    // made, so a preset value counts like an earlier choice.
    f.page->mainGas = c.mainGas;
    f.page->iron = c.iron;
    for (const Choice& step : c.choices) {
        SCOPED_TRACE(std::string(step.what) + " " + std::to_string(step.value));
        if (std::string(step.what) == "gas") f.page->SetMainGas(step.value);
        else f.page->SetIron(step.value);
        EXPECT_EQ(f.state(), step.state);
        EXPECT_EQ(f.actions(), step.actions);
        EXPECT_EQ(f.model->enabled(), step.drawn);
        EXPECT_TRUE(f.model->node().activeSelf());  // only the drawing is switched
    }
}

// With both choices above zero the state is iron * 3 + gas: gas 2 and iron 1 give 3 + 2 = 5, and
// gas 3 with iron 3 gives 12. If either is zero, nothing is played and the model is not drawn,
// while "State" and the "Action" count keep their last values. In the last case gas 3 alone
// changes nothing because iron is 0; iron 1 then completes the pair and plays 3 + 3 = 6.
INSTANTIATE_TEST_SUITE_P(
    Pairs, Page51States,
    ::testing::Values(
        Page51Case{"GasFirstThenIron", 0, 0, {{"gas", 2, 0, 0, false}, {"iron", 1, 5, 1, true}}},
        Page51Case{"IronWithGasThree", 3, 0, {{"iron", 2, 9, 1, true}}},
        Page51Case{"LargestPair", 0, 0, {{"iron", 3, 0, 0, false}, {"gas", 3, 12, 1, true}}},
        Page51Case{"LaterChoiceReplacesOne", 1, 1, {{"gas", 2, 5, 1, true}, {"iron", 3, 11, 2, true}}},
        Page51Case{"BackToZeroKeepsLastState", 2, 1,
                   {{"gas", 1, 4, 1, true}, {"gas", 0, 4, 1, false}, {"iron", 0, 4, 1, false},
                    {"gas", 3, 4, 1, false}, {"iron", 1, 6, 2, true}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Page51, MeshRendererSwitchesOnlyTheActivePart) {
    PageFixture<Page51> f;
    // The hidden renderer is set to the opposite of the value about to be applied, here and again
    // below, so a wrong write to it would show in both directions.
    f.hiddenPart->setEnabled(true);
    f.page->SetMeshRenderer(false);
    EXPECT_FALSE(f.model->enabled());
    EXPECT_TRUE(f.hiddenPart->enabled());  // on an inactive node: left alone
    f.hiddenPart->setEnabled(false);
    f.page->SetMeshRenderer(true);
    EXPECT_TRUE(f.model->enabled());
    EXPECT_FALSE(f.hiddenPart->enabled());
}

TEST(Page51, EndOfAnimationShowsThePanel) {
    PageFixture<Page51> f;
    // Hidden first, so that the call has something to change.
    f.panel->setActive(false);
    f.page->EndAnimationPage51();
    EXPECT_TRUE(f.panel->activeSelf());
}

TEST(Page51, MissingAnimatorIsReportedAndTheModelStillDrawn) {
    PageFixture<Page51> f;
    f.page->anim = nullptr;
    f.model->setEnabled(false);
    // Remembers the current place in the log, so that only messages written from here on can
    // satisfy the check.
    const auto from = f.app.log().nextSeq();
    f.page->PlayAnimate(7);
    EXPECT_TRUE(f.app.log().contains("Page51 on Page: anim is not set", LogLevel::Error, from));
    EXPECT_TRUE(f.model->enabled());
    // The fixture keeps its own pointer to the animator, which still exists; only the reference of
    // the page was cleared. Its state stays 0 instead of becoming 7.
    EXPECT_EQ(f.state(), 0);
}

TEST(Page103, ButtonsPlayTheirStatesAndActivationHidesThePanel) {
    PageFixture<Page103> f;
    // The activation in the fixture has already hidden the panel.
    EXPECT_FALSE(f.panel->activeSelf());
    f.page->B_Function();
    EXPECT_EQ(f.state(), 2);
    EXPECT_EQ(f.actions(), 1);
    f.page->C_Function();
    EXPECT_EQ(f.state(), 3);
    f.page->A_Function();
    EXPECT_EQ(f.state(), 1);
    // Each button fires "Action" once, in the order B, C, A, so the count is 3 while "State" holds
    // only the last choice.
    EXPECT_EQ(f.actions(), 3);
    f.page->EndAnimationPage103();
    EXPECT_TRUE(f.panel->activeSelf());
    // Every later activation hides it again; the model is never switched.
    f.pageNode->setActive(false);
    f.pageNode->setActive(true);
    EXPECT_FALSE(f.panel->activeSelf());
    EXPECT_TRUE(f.model->enabled());
}

TEST(Page154, EveryActivationPlaysStateOneAndDrawsTheModel) {
    PageFixture<Page154> f;
    EXPECT_EQ(f.state(), 1);
    EXPECT_EQ(f.actions(), 1);
    // Moves the state and the drawing away from what activation sets, so that the next activation
    // has to restore both. The count reaches 3 from the first activation, this call and the second
    // activation.
    f.page->PlayAnimate(4);
    f.page->SetMeshRenderer(false);
    f.pageNode->setActive(false);
    f.pageNode->setActive(true);
    EXPECT_EQ(f.state(), 1);
    EXPECT_EQ(f.actions(), 3);
    EXPECT_TRUE(f.model->enabled());
    f.panel->setActive(false);
    f.page->EndAnimationPage51();
    EXPECT_TRUE(f.panel->activeSelf());
}

TEST(Page198, InteractiveAnimationHidesThePanelUntilItEnds) {
    PageFixture<Page198> f;
    EXPECT_FALSE(f.panel->activeSelf());
    f.page->SetStandby();
    EXPECT_TRUE(f.panel->activeSelf());
    f.page->PlayInteractive();
    EXPECT_FALSE(f.panel->activeSelf());
    EXPECT_EQ(f.actions(), 1);
    // Stronger than reading 0 through state(): the list would hold an entry if "State" had been
    // set to any value, 0 included.
    EXPECT_TRUE(f.anim->integers().empty());  // "State" is not touched
    f.page->EndAnimationPage198();
    EXPECT_TRUE(f.panel->activeSelf());
    f.page->SetMeshRenderer(false);
    EXPECT_FALSE(f.model->enabled());
}

TEST(Page198, MissingPanelIsReported) {
    PageFixture<Page198> f;
    f.page->canvas = nullptr;
    const auto from = f.app.log().nextSeq();
    f.page->PlayInteractive();
    // The trigger fires even though the panel is missing; the gap costs only the hiding of the
    // panel.
    EXPECT_EQ(f.actions(), 1);
    EXPECT_TRUE(f.app.log().contains("Page198 on Page: canvas is not set", LogLevel::Error, from));
}

}  // namespace
