#pragma once
// The block placement puzzle: pieces dragged from a tray onto a grid; a full grid is judged by the
// blocks' shape numbers and shows a success or a failure panel. One tray panel turns between portrait
// and landscape, which decides the shape numbers of long pieces placed from it.

#include <vector>

#include "lessons/Lesson2_8/Cell2D.h"
#include "platform/Component.h"
#include "platform/Object.h"

namespace arbook {

class BlockGroup;

class Lesson2_8 : public Component {
public:
    static inline Ref<Lesson2_8> instance;  // the live activity (the last one created)

    Ref<Node> canvasMain;    // the puzzle screen
    Ref<Node> canvasInput;   // the tray and the grid
    Ref<Node> canvasResult;  // the result, holding the two panels below
    Ref<Node> panelSuccess;  // shown when the full grid is right
    Ref<Node> panelFailed;   // shown when the full grid is wrong
    Ref<Node> panel4_1;      // the tray panel that SwapRot turns
    bool isPotrait = false;  // the orientation state of panel4_1
    std::vector<Ref<BlockGroup>> blockGroups;  // every piece
    std::vector<Cell2D> cell2Ds;                // the grid, row by row

    // Becomes the instance and records every block's home.
    void onCreate() override;
    // Every activation resets the puzzle.
    void onEnable() override { Prepare(); }

    // Hides the result, shows the puzzle, empties and whitens every cell and brings every piece back.
    void Prepare();
    // Turns panel4_1: portrait to −90 degrees (landscape), landscape to 0 (portrait).
    void SwapRot();
    // With every cell filled, judges the grid and shows the success or the failure panel.
    void CheckComplete();

private:
    void show(const Ref<Node>& panel, bool on, const char* field);
};

}  // namespace arbook
