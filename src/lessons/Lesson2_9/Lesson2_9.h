#pragma once
// The answer puzzle: the pupil fills the cells with number tiles and presses the check button; every
// placed tile is coloured right or wrong against the fixed answer, and once the board is full a success
// or a failure panel shows. Tiles and their colours are kept across activations.

#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace arbook {

class SudokuCell;
class SudokuItem;

class Lesson2_9 : public Component {
public:
    static inline Ref<Lesson2_9> instance;  // the live activity (the last one created)

    Ref<Node> canvasMain;    // the puzzle
    Ref<Node> canvasResult;  // the result, holding the two panels below
    Ref<Node> panelSuccess;  // shown when every answer is right
    Ref<Node> panelFailed;   // shown when some answer is wrong
    Color colorRight{1, 1, 1, 1};  // tile colour of a right answer
    Color colorWrong{1, 1, 1, 1};  // tile colour of a wrong answer
    std::vector<Ref<SudokuCell>> cells;  // the answer cells, in answer order
    std::vector<Ref<SudokuItem>> items;  // the puzzle's tiles
    std::vector<int> answer;             // the right number for each cell, in the order of cells

    // Becomes the instance and records every tile's home.
    void onCreate() override;
    // Every activation shows the puzzle and hides the result.
    void onEnable() override { Prepare(); }

    // Shows canvasMain, hides canvasResult.
    void Prepare();
    // Colours every placed tile; with every cell filled, shows the success or the failure panel.
    void CheckAnswer();

private:
    void show(const Ref<Node>& panel, bool on, const char* field);
};

}  // namespace arbook
