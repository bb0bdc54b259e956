/*
 * Runs the grid walk as a chain: Left(), Right() and Down() hand their direction to step(), which
 * updates the position and starts the moving() routine. That routine slides the character, waits,
 * and then chooses the buttons for the new cell and either records the cell or, on the exit row,
 * calls CheckAnswer(). canClick is the gate between the two: it is closed while moving() waits and
 * opened at its end. Prepare() resets all of this on every activation, while onUpdate() keeps the
 * scroll position tied to the character.
 */
#include "lessons/Lesson2_10/Lesson2_10.h"

#include "platform/App.h"
#include "platform/MissingReference.h"
#include "platform/Node.h"
#include "platform/Registry.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UITween.h"

namespace arbook {

ARBOOK_REGISTER(Lesson2_10) {
    type.required("canvasMain", &Lesson2_10::canvasMain)
        .required("canvasInput", &Lesson2_10::canvasInput)
        .required("canvasResult", &Lesson2_10::canvasResult)
        .required("panelSuccess", &Lesson2_10::panelSuccess)
        .required("panelFail", &Lesson2_10::panelFail)
        .required("anim", &Lesson2_10::anim)
        .required("character", &Lesson2_10::character)
        .required("btnLeft", &Lesson2_10::btnLeft)
        .required("btnRight", &Lesson2_10::btnRight)
        .required("btnDown", &Lesson2_10::btnDown)
        .required("scrollRect", &Lesson2_10::scrollRect)
        .field("factorScroll", &Lesson2_10::factorScroll)
        .field("extend", &Lesson2_10::extend)
        .field("tableX", &Lesson2_10::tableX)
        .field("answers", &Lesson2_10::answers)
        .state("coordinates", [](const Lesson2_10& l) { return l.coordinates; })
        .state("myI", [](const Lesson2_10& l) { return l.myI; })
        .state("myJ", [](const Lesson2_10& l) { return l.myJ; })
        .state("lasrPos", [](const Lesson2_10& l) { return l.lasrPos; })
        .state("lasBtn", [](const Lesson2_10& l) { return l.lasBtn; })
        .state("isStart", [](const Lesson2_10& l) { return l.isStart; })
        .state("canClick", [](const Lesson2_10& l) { return l.canClick; })
        .op("Prepare", &Lesson2_10::Prepare)
        .op("Left", &Lesson2_10::Left)
        .op("Right", &Lesson2_10::Right)
        .op("Down", &Lesson2_10::Down)
        .op("Move", &Lesson2_10::Move)
        .op("CheckAnswer", &Lesson2_10::CheckAnswer);
}

namespace {
void show(const Ref<Node>& panel, bool shown) {
    if (panel) panel->setActive(shown);
}
}  // namespace

void Lesson2_10::onEnable() { Prepare(); }

void Lesson2_10::onUpdate() {
    // The view follows the character down the tall grid.
    if (!missing_.check(*this, static_cast<bool>(scrollRect), "scrollRect")) return;
    if (!missing_.check(*this, static_cast<bool>(character), "character")) return;
    auto* rt = character->getComponent<RectTransform>();
    if (!missing_.check(*this, rt != nullptr, "character's RectTransform")) return;
    // The scroll position is linear in the character's height: y runs from 0 in the entry row to 7
    // * -40 = -280 at the exit, so the result runs from extend to extend - 280 * factorScroll.
    scrollRect->setNormalizedY(rt->anchoredPosition.y * factorScroll + extend);
}

void Lesson2_10::Prepare() {
    // A move still under way (Prepare called directly, not by re-activation) must not mark the
    // fresh grid when its wait ends.
    stopAllRoutines();
    if (present(*this, character, "character")) {
        auto* rt = character->getComponent<RectTransform>();
        UITween* tween = UITween::of(app());
        // Anchored position (0, 0) is the place moving() computes for row 0, column 0, so the
        // character and the myI and myJ reset below agree.
        if (rt && tween) tween->moveAnchored(*rt, Vec2(0, 0), 0);
    }
    coordinates.clear();
    lasrPos = Coordinate{0, 0};
    lasBtn.reset();
    myI = 0;
    myJ = 0;
    isStart = false;
    // A routine stopped above never reaches its own last line, which reopens the buttons, so that
    // is done here.
    canClick = true;
    showButton(btnLeft, false);
    showButton(btnRight, true);
    show(canvasMain, true);
    show(canvasInput, true);
    show(canvasResult, false);
    for (std::size_t r = 0; r < tableX.size(); ++r) {
        for (const auto& image : tableX[r].tableY) {
            if (image) image->setEnabled(false);
        }
    }
}

void Lesson2_10::Left() {
    if (myJ <= 0) return;  // no column to the left: the grid has none to walk into
    // Before the first Down() no button is remembered, so lasBtn stays empty and the entry row can
    // be walked back and forth.
    step(isStart ? btnLeft : Ref<Button>(), 1, 0, -1);
}

void Lesson2_10::Right() {
    if (myJ >= kColumns - 1) return;
    step(isStart ? btnRight : Ref<Button>(), 2, 0, 1);
}

void Lesson2_10::Down() {
    // step() tests canClick too, but isStart must not be set during a step: a sideways move still
    // under way in the entry row would then record its row 0 cell when its wait ends, and the path
    // could no longer match one that begins in row 1.
    if (!canClick) return;
    isStart = true;
    step(btnDown, 3, 1, 0);
}

// The old position is saved before it changes, because moving() compares rows to tell a sideways
// step from a step down. "State" is set before the routine starts, since moving() fires the
// "Action" trigger that goes with it.
void Lesson2_10::step(Ref<Button> remembered, int animState, int di, int dj) {
    // Ignored while a step moves and once the walk has left the grid.
    if (!canClick || myI >= kExitRow) return;
    lasrPos = Coordinate{myI, myJ};
    if (remembered) lasBtn = remembered;
    if (present(*this, anim, "anim")) anim->setInteger("State", animState);
    myI += di;
    myJ += dj;
    startRoutine(moving(kStepWait));
}

void Lesson2_10::Move() { startRoutine(moving(kStepWait)); }

Routine Lesson2_10::moving(double waitSeconds) {
    canClick = false;
    if (present(*this, anim, "anim")) anim->setTrigger("Action");
    if (present(*this, character, "character")) {
        auto* rt = character->getComponent<RectTransform>();
        UITween* tween = UITween::of(app());
        if (!rt) {
            reportMissing(*this, "character's RectTransform");
        } else if (tween) {
            // The target is computed from the grid position, not from where the character stands,
            // so errors cannot add up: row 2, column 3 gives (273, -80). The slide takes 5.5
            // seconds and so ends before the 6 second wait of a step.
            tween->moveAnchored(*rt, Vec2(kCellWidth * static_cast<float>(myJ), kCellHeight * static_cast<float>(myI)),
                                kStepTween);
        }
    }
    co_await seconds(waitSeconds);

    if (myJ == 0) {
        showButton(btnLeft, false);
        showButton(btnRight, true);
    } else if (myJ == kColumns - 1) {
        showButton(btnRight, false);
        showButton(btnLeft, true);
    } else {
        showButton(btnLeft, true);
        showButton(btnRight, true);
    }
    // Within a row the character cannot turn back.
    if (myI == lasrPos.i && lasBtn) {
        if (lasBtn == btnLeft) {
            showButton(btnRight, false);
        } else if (lasBtn == btnRight) {
            showButton(btnLeft, false);
        }
    }
    if (isStart) {
        // The exit row is not recorded, so coordinates holds grid cells only, beginning with the
        // cell in row 1 that the first Down() reached.
        if (myI == kExitRow) {
            CheckAnswer();
        } else {
            coordinates.push_back(Coordinate{myI, myJ});
            setMark(myI, myJ, true);
        }
    }
    // This also happens after the exit, where step() still refuses to go on because of its
    // kExitRow test.
    canClick = true;
}

void Lesson2_10::CheckAnswer() {
    // The paths must agree in length, cells and order; a correct path with one extra cell fails.
    const bool right = coordinates == answers;
    show(panelSuccess, right);
    show(panelFail, !right);
    show(canvasInput, false);
    show(canvasResult, true);
}

void Lesson2_10::showButton(const Ref<Button>& button, bool shown) {
    if (button) button->node().setActive(shown);
}

void Lesson2_10::setMark(int row, int column, bool on) {
    // Rows and columns the scene's table does not hold have no mark to switch.
    if (row < 1 || static_cast<std::size_t>(row) > tableX.size()) return;
    // Grid rows count from 1 and table entries from 0, so row 1 uses tableX[0]; the test above
    // keeps row 0 from wrapping around to a huge index.
    const auto& images = tableX[static_cast<std::size_t>(row - 1)].tableY;
    if (column < 0 || static_cast<std::size_t>(column) >= images.size()) return;
    if (images[static_cast<std::size_t>(column)]) images[static_cast<std::size_t>(column)]->setEnabled(on);
}

}  // namespace arbook
