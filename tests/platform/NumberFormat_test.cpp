#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/NumberFormat.h"

using arbook::formatNumber;

TEST(NumberFormat, TableOfFormats) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        const char* format;
        const char* want;
    } cases[] = {
        {22.05, "F1", "22.1"},        // shortest form 22.05 rounds up, though the double is 22.0499...
        {22.04, "F1", "22.0"},
        {22.0, "F1", "22.0"},
        {-22.05, "F1", "-22.1"},      // half away from zero
        {0.05, "F1", "0.1"},
        {0.049, "F1", "0.0"},
        {-0.04, "F1", "0.0"},         // rounds to zero: no sign
        {9.96, "F1", "10.0"},         // carry into a new digit
        {99.95, "F1", "100.0"},
        {1e-7, "F1", "0.0"},
        {123456789.25, "F1", "123456789.3"},
        {2.5, "F0", "3"},
        {1.005, "F2", "1.01"},
        {18.5, "N0", "19"},
        {1234.5, "N0", "1,235"},
        {-1234567.0, "N0", "-1,234,567"},
        {999.5, "N0", "1,000"},
        {0.0, "N0", "0"},
        {7, "0#", "07"},
        {12, "0#", "12"},
        {123, "0#", "123"},
        {0, "0#", "00"},
        {-5, "0#", "-05"},
        {5, "#0", "5"},
        {6.5, "00", "07"},
        {inf, "F1", "Infinity"},
        {-inf, "N0", "-Infinity"},
        {std::numeric_limits<double>::quiet_NaN(), "F1", "NaN"},
        {1e21, "N0", "1,000,000,000,000,000,000,000"},
        {0.5, "G", "0.5"},  // not a known format: the shortest form
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatNumber(c.value, c.format), c.want) << c.value << " " << c.format;
    }
}

TEST(NumberFormat, FloatInputsRoundFromTheirOwnShortestForm) {
    // A float that prints as 22.05 widens to a double that prints 22.049999237060547: formatted as a
    // float it rounds as the 22.05 it shows, formatted as that double as the double.
    const struct {
        float value;
        const char* format;
        const char* want;
    } cases[] = {
        {88.2f / (2.0f * 2.0f), "F1", "22.1"},  // a BMI of 88.2 kg at 200 cm
        {22.05f, "F1", "22.1"},
        {-22.05f, "F1", "-22.1"},
        {1.005f, "F2", "1.01"},
        {0.125f, "F2", "0.13"},
        {1234.5f, "N0", "1,235"},
        {6.5f, "00", "07"},
        {0.1f, "G", "0.1"},  // the shortest form of the float, not 0.10000000149011612
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatNumber(c.value, c.format), c.want) << c.value << " " << c.format;
    }
    EXPECT_EQ(arbook::formatFixed(1.005f, 2), "1.01");
    EXPECT_EQ(formatNumber(static_cast<double>(22.05f), "F1"), "22.0");
    EXPECT_EQ(formatNumber(7, "0#"), "07");  // whole numbers are exact
}
