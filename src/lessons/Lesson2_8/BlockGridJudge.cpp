#include "lessons/Lesson2_8/BlockGridJudge.h"

namespace arbook {

BlockGridJudge::Verdict BlockGridJudge::judge(const std::vector<std::vector<std::optional<Shape>>>& grid) {
    for (const auto& row : grid) {
        for (const auto& cell : row) {
            if (!cell) return Verdict::Incomplete;
        }
    }
    for (std::size_t r = 0; r < grid.size(); ++r) {
        const auto& row = grid[r];
        for (std::size_t c = 0; c < row.size(); ++c) {
            const Shape& s = *row[c];
            // Neighbours above and below share the column's i; the comparison is symmetric, so looking
            // at the next row and the next column covers the previous ones as well.
            if (r + 1 < grid.size() && c < grid[r + 1].size() && grid[r + 1][c]->i != s.i) return Verdict::Wrong;
            if (c + 1 < row.size() && row[c + 1]->j != s.j) return Verdict::Wrong;
        }
    }
    return Verdict::Right;
}

}  // namespace arbook
