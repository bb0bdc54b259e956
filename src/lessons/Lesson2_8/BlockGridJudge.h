#pragma once
// Judges a full block grid: every block carries two shape numbers, `i` compared down the columns and
// `j` along the rows; the arrangement is right when all blocks of a column share one `i` and all blocks
// of a row share one `j`.

#include <optional>
#include <vector>

namespace arbook {

class BlockGridJudge {
public:
    // The shape numbers of the block in one cell.
    struct Shape {
        int i = 0;  // compared with the blocks above and below
        int j = 0;  // compared with the blocks to the left and right
    };
    // Incomplete: some cell is empty (no result); Right / Wrong: the full grid's judgement.
    enum class Verdict { Incomplete, Right, Wrong };

    // The grid row by row; an empty entry is a cell without a block. Incomplete when any cell is
    // empty; otherwise Right when every neighbour comparison holds. Rows of unequal length compare
    // only the columns both rows have.
    static Verdict judge(const std::vector<std::vector<std::optional<Shape>>>& grid);
};

}  // namespace arbook
