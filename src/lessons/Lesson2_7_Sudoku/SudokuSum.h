#pragma once
// One line (row, column or diagonal) of a sum board: shows the sum of the tiles in its cells and is
// coloured right or wrong by the board.

#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"

namespace arbook {

class Image;
class SudokuCell;
class Text;

class SudokuSum : public Component {
public:
    Ref<Text> sumText;                  // shows the line's sum
    std::vector<Ref<SudokuCell>> sumCells;  // the cells of the line

    // Finds the line's own image.
    void onCreate() override;
    // The sum of the numbers of the tiles in sumCells (empty or missing cells count 0); also shows it
    // in sumText, in decimal.
    int CheckSum();
    // Colours the line's image with colorRight or colorWrong of SudokuSystem.instance.
    void SetCorrect(bool isCorrect);

private:
    Ref<Image> image_;
};

}  // namespace arbook
