#pragma once
// One row of the block grid.

#include <vector>

#include "lessons/Lesson2_8/BlockCell.h"
#include "platform/FieldTraits.h"
#include "platform/Object.h"

namespace arbook {

struct Cell2D {
    std::vector<Ref<BlockCell>> cells;  // the row's cells, left to right

    // Scene-data description of the record ("Cell2D" with "cells").
    static void describe(RecordBuilder<Cell2D>& r) { r.name("Cell2D").field("cells", &Cell2D::cells); }
};

}  // namespace arbook
