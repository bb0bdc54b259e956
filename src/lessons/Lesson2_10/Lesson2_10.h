#pragma once
// The grid path game: a character steered from the entry row down through a grid of 6 rows and 4
// columns with left, right and down buttons. Each step is animated over 6 seconds during which the
// buttons are ignored; once the walk has started a row can be walked one way only. Stepping down out
// of the last row compares the cells walked with the answer path and shows the result.

#include <vector>

#include "lessons/Lesson2_10/Coordinate.h"
#include "lessons/Lesson2_10/TableArray.h"
#include "platform/Component.h"
#include "platform/FieldTraits.h"
#include "platform/MissingReference.h"

namespace arbook {

class Animator;
class Button;
class ScrollRect;

class Lesson2_10 : public Component {
public:
    static constexpr int kColumns = 4;
    static constexpr int kExitRow = 7;            // the row below the grid
    static constexpr double kStepWait = 6;        // seconds a step keeps the buttons closed
    static constexpr double kStepTween = 5.5;     // seconds the character takes to move one cell
    static constexpr float kCellWidth = 91;       // anchored pixels per column
    static constexpr float kCellHeight = -40;     // anchored pixels per row (downwards)

    // --- scene data ---
    Ref<Node> canvasMain, canvasInput, canvasResult, panelSuccess, panelFail;
    Ref<Animator> anim;
    Ref<Node> character;  // a screen element (RectTransform) moved by its anchored position
    Ref<Button> btnLeft, btnRight, btnDown;
    Ref<ScrollRect> scrollRect;
    float factorScroll = 0;
    float extend = 0;
    std::vector<TableArray> tableX;  // entry r - 1 holds the marks of grid row r
    std::vector<Coordinate> answers;  // the right path, cell by cell in walking order

    // --- state ---
    std::vector<Coordinate> coordinates;  // grid cells walked so far
    int myI = 0, myJ = 0;
    Coordinate lasrPos;
    Ref<Button> lasBtn;
    bool isStart = false;
    bool canClick = true;

    void onEnable() override;
    void onUpdate() override;

    // Puts the game back to a fresh walk in the entry row.
    void Prepare();
    // One step each; ignored while a step is moving, or when it would leave the grid's columns or
    // go on after the walk has ended.
    void Left();
    void Right();
    void Down();
    // Runs the moving routine for the current position without changing it.
    void Move();
    // Compares the walked path with the answer path and shows the result.
    void CheckAnswer();

private:
    Routine moving(double waitSeconds);
    void step(Ref<Button> remembered, int animState, int di, int dj);
    void showButton(const Ref<Button>& button, bool shown);
    void setMark(int row, int column, bool on);
    MissingOnce missing_;
};

}  // namespace arbook
