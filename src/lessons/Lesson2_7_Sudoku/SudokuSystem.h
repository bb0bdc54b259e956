#pragma once
// One sum board: its lines, its tiles and the target sum of every line. Each activation puts every tile
// home and empties every cell; after every drop the lines are summed and coloured, and the result panel
// of the sum puzzles shows when every line is right.

#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace arbook {

class SudokuItem;
class SudokuSum;

class SudokuSystem : public Component {
public:
    static inline Ref<SudokuSystem> instance;  // the board activated last

    Color colorRight{1, 1, 1, 1};  // colour of a line whose sum is right
    Color colorWrong{1, 1, 1, 1};  // colour of a line whose sum is wrong
    int answerN = 0;               // the target sum of every line
    std::vector<Ref<SudokuSum>> allSudokuLine;   // the board's lines
    std::vector<Ref<SudokuItem>> allSudokuItems;  // the board's tiles

    // Records every tile's home (SetFirstStep).
    void onCreate() override;
    // Every activation resets the board.
    void onEnable() override { Prepare(); }

    // Becomes the instance, sends every tile home, empties every line's cells and checks the lines.
    void Prepare();
    // Sums and colours every line; shows the result panel of Lesson2_7_Sudoku.instance when all are
    // right.
    void CheckAnswer();
};

}  // namespace arbook
