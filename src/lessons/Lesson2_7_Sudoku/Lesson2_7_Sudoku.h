#pragma once
// The sum puzzles: a choice between a 3 by 3 and a 4 by 4 board (each a SudokuSystem), and a result
// panel that a board shows once every one of its lines is right.

#include "platform/Component.h"
#include "platform/Object.h"

namespace arbook {

class Lesson2_7_Sudoku : public Component {
public:
    static inline Ref<Lesson2_7_Sudoku> instance;  // the live activity (the last one created)

    Ref<Node> canvasMain;    // the choice between the boards
    Ref<Node> canvasResult;  // the result panel
    Ref<Node> canvas3;       // the 3 by 3 board
    Ref<Node> canvas4;       // the 4 by 4 board

    // Becomes the instance.
    void onCreate() override;
    // Every activation goes back to the choice.
    void onEnable() override { Prepare(); }

    // Shows canvasMain; hides canvasResult, canvas3 and canvas4.
    void Prepare();
    // Hides canvasMain and canvas4, shows canvas3.
    void SetSudoku3();
    // Hides canvasMain and canvas3, shows canvas4.
    void SetSudoku4();

private:
    void show(const Ref<Node>& panel, bool on, const char* field);
};

}  // namespace arbook
