/*
 * Checks layerInMask against a table: layer 8 is in 1 << 8, ~(1 << 2) drops layer 2 but keeps 3,
 * and -1 and 32 are out even with every bit set.
 */
#include <gtest/gtest.h>

#include "platform/physics/LayerMask.h"

using namespace arbook;

TEST(LayerMask, BitIOfTheMaskIsLayerIAndLayersOutsideTheMaskRangeAreInNone) {
    const struct {
        int layer, mask;
        bool in;
    } cases[] = {
        {0, 1, true},   {1, 1, false},          {8, 1 << 8, true},  {31, -1, true},
        {31, 1 << 31, true}, {30, 1 << 31, false}, {-1, -1, false}, {32, -1, false},
        {2, ~(1 << 2), false}, {3, ~(1 << 2), true}, {5, 0, false},
    };
    for (const auto& c : cases) EXPECT_EQ(layerInMask(c.layer, c.mask), c.in) << "layer " << c.layer << " mask " << c.mask;
}
