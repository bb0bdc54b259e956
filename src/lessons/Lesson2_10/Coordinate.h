#pragma once
// A place on the path grid: row `i` (0 the entry row above the grid, 1 to 6 the grid rows, 7 the exit)
// and column `j` (0 to 3). Copied by value; scene data writes it as { "i": 1, "j": 2 }.

#include "platform/FieldTraits.h"

namespace arbook {

struct Coordinate {
    int i = 0;  // row
    int j = 0;  // column

    static void describe(RecordBuilder<Coordinate>& r) {
        r.name("Coordinate").field("i", &Coordinate::i).field("j", &Coordinate::j);
    }
    friend bool operator==(const Coordinate&, const Coordinate&) = default;
};

}  // namespace arbook
