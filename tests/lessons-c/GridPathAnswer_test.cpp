// The grid path game's judging of a finished walk against the answer path.
#include <gtest/gtest.h>

#include "lessons/Lesson2_10/Lesson2_10.h"
#include "platform/App.h"

namespace arbook {
namespace {

// Feeds finished walks to the grid game's CheckAnswer and reads which panels it leaves on. A walk
// is right only if it equals the answer path in length, cells and order; any other walk shows the
// fail panel, never both. Either way the input canvas gives way to the result.
TEST(GridPathAnswer, SameCellsInTheSameOrderOnly) {
    App app;
    Node& success = app.createNode("Success");
    Node& fail = app.createNode("Fail");
    Node& input = app.createNode("Input");
    Node& result = app.createNode("Result");
    auto& game = app.createNode("Lesson").addComponent<Lesson2_10>();
    game.panelSuccess = &success;
    game.panelFail = &fail;
    game.canvasInput = &input;
    game.canvasResult = &result;
    game.answers = {{1, 0}, {2, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}};

    struct Case {
        std::vector<Coordinate> walked;
        bool right;
    };
    const std::vector<Case> cases = {
        {game.answers, true},
        {{{1, 0}, {2, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {6, 2}}, false},  // one cell longer
        {{{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}}, false},                  // shorter
        {{{1, 0}, {2, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 2}}, false},          // last column differs
        {{{2, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}}, false},          // order differs
        {{}, false},
    };
    for (const Case& c : cases) {
        // Both canvases are put back to their state before judging, since the previous case left
        // them switched. Without this, a check that no longer switched them would still pass from
        // the second case on.
        input.setActive(true);
        result.setActive(false);
        game.coordinates = c.walked;
        game.CheckAnswer();
        EXPECT_EQ(success.activeSelf(), c.right) << c.walked.size();
        EXPECT_EQ(fail.activeSelf(), !c.right) << c.walked.size();
        EXPECT_FALSE(input.activeSelf());
        EXPECT_TRUE(result.activeSelf());
    }
}

}  // namespace
}  // namespace arbook
