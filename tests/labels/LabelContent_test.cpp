/*
 * Checks how groups of label parts switch between a normal and a highlighted look, and how the
 * manager keeps at most one group highlighted. The fixture builds three groups and registers them
 * in order, so that an index passed to the manager selects the group of the same number. Each look
 * is read back from two places, the material of a part's renderer and the active flag of its open
 * node. The last tests take out references and check that the remaining entries are still handled
 * and that an error names the missing one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/LabelContent.h"
#include "media/LabelContentManager.h"
#include "platform/App.h"
#include "platform/physics/Renderer.h"

using namespace arbook;

namespace {

const Material kNormal{"Normal", {1, 1, 1, 1}};
const Material kHighlight{"Highlight", {1, 0.9f, 0, 1}};

// Three highlight groups of two parts each; every part has a renderer and an "open" node.
class HighlightTest : public ::testing::Test {
protected:
    App app;
    Node& managerNode = app.createNode("Labels");
    LabelContentManager& manager = managerNode.addComponent<LabelContentManager>();
    std::vector<LabelContent*> groups;
    std::vector<std::vector<Renderer*>> renderers;
    std::vector<std::vector<Node*>> opens;

    void SetUp() override {
        for (int g = 0; g < 3; ++g) {
            Node& gn = app.createNode("Group" + std::to_string(g));
            auto& group = gn.addComponent<LabelContent>();
            renderers.emplace_back();
            opens.emplace_back();
            for (int p = 0; p < 2; ++p) {
                const std::string name = "Part" + std::to_string(g) + std::to_string(p);
                auto& r = app.createNode(name, &gn).addComponent<Renderer>();
                Node& open = app.createNode(name + "Open", &gn);
                // The order is open node, renderer, normal material, highlight material. Both
                // materials have the same type, so swapping them would compile and turn the looks
                // around.
                group.labelContent.push_back({&open, &r, kNormal, kHighlight});
                renderers.back().push_back(&r);
                opens.back().push_back(&open);
            }
            groups.push_back(&group);
            manager.contents.emplace_back(&group);
        }
    }
    // Checks that group g has the highlight look (or the normal one).
    void expectLook(int g, bool highlighted) {
        SCOPED_TRACE("group " + std::to_string(g));
        for (int p = 0; p < 2; ++p) {
            EXPECT_EQ(renderers[g][p]->material, highlighted ? kHighlight : kNormal);
            // The open node works the opposite way to the highlight: it is hidden while the part
            // is highlighted.
            EXPECT_EQ(opens[g][p]->activeSelf(), !highlighted);
        }
    }
};

}  // namespace

TEST_F(HighlightTest, AGroupSwitchesBetweenItsLooks) {
    groups[0]->SetContentActive();
    expectLook(0, true);
    groups[0]->SetContentDeactive();
    expectLook(0, false);
}

TEST_F(HighlightTest, OneGroupAtATimeIsHighlighted) {
    manager.SetAllLabelContent(1);
    expectLook(0, false);
    expectLook(1, true);
    expectLook(2, false);
    // No reset in between: the same call that highlights group 2 must also take the highlight off
    // group 1.
    manager.SetAllLabelContent(2);
    expectLook(1, false);
    expectLook(2, true);
}

TEST_F(HighlightTest, AnIndexOutsideTheListGivesEveryGroupItsNormalLook) {
    for (int index : {-1, 3, 100}) {
        SCOPED_TRACE(index);
        // Highlights every group first, since a call that did nothing would otherwise pass. The
        // index 3 is the first one past the three groups.
        for (auto* g : groups) g->SetContentActive();
        manager.SetAllLabelContent(index);
        for (int g = 0; g < 3; ++g) expectLook(g, false);
    }
}

TEST_F(HighlightTest, EntriesWithoutOpenObjectOrRendererAreHandledApart) {
    groups[1]->labelContent[0].openObject = nullptr;
    groups[1]->labelContent[1].content = nullptr;
    manager.SetAllLabelContent(1);
    EXPECT_EQ(renderers[1][0]->material, kHighlight);
    EXPECT_TRUE(opens[1][0]->activeSelf());   // no open object named: left as it was
    EXPECT_FALSE(opens[1][1]->activeSelf());  // hidden even though its renderer is missing
    // Still the default material: no look was applied to this renderer before its reference was
    // cleared, and none can reach it now.
    EXPECT_EQ(renderers[1][1]->material, Material{});
    EXPECT_TRUE(app.log().contains("LabelContent on Group1: labelContent[1].content is not set", LogLevel::Error));
}

TEST_F(HighlightTest, AMissingGroupIsSkippedAndTheOthersFollow) {
    // The destroyed group leaves an unset entry at position 0 rather than shortening the list, so
    // index 2 still means Group2.
    app.findPath("Group0")->destroy();
    manager.SetAllLabelContent(2);
    expectLook(1, false);
    expectLook(2, true);
    EXPECT_TRUE(app.log().contains("LabelContentManager on Labels: contents[0] is not set", LogLevel::Error));
}
