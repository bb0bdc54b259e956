#pragma once
// One stem of the class's stem-and-leaf table of body-mass indices.

#include <vector>

#include "platform/FieldTraits.h"

namespace arbook {

struct BMI_Table {
    int ton = 0;          // the stem: the whole part of a BMI
    std::vector<int> bi;  // the leaves: tenths digits, ascending, duplicates kept

    // Scene-data description of the record ("BMI_Table" with "ton" and "bi").
    static void describe(RecordBuilder<BMI_Table>& r) {
        r.name("BMI_Table").field("ton", &BMI_Table::ton).field("bi", &BMI_Table::bi);
    }
    friend bool operator==(const BMI_Table&, const BMI_Table&) = default;
};

}  // namespace arbook
