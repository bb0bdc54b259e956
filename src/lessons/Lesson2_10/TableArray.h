#pragma once
// One row of the path grid's marks: an image per column, switched on when the walk enters that cell.

#include <vector>

#include "platform/FieldTraits.h"
#include "platform/ui/Image.h"

namespace arbook {

struct TableArray {
    std::vector<Ref<Image>> tableY;  // by column, 0 to 3

    static void describe(RecordBuilder<TableArray>& r) { r.name("TableArray").field("tableY", &TableArray::tableY); }
};

}  // namespace arbook
