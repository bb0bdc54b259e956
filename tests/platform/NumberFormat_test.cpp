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
    // A float that prints as 22.05 is widened to a double that prints 22.049999237060547; the caller
    // that holds floats passes them through their own shortest form.
    const float f = 22.05f;
    EXPECT_EQ(formatNumber(static_cast<double>(f), "F1"), "22.0");
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    EXPECT_EQ(formatNumber(std::strtod(std::string(buf, r.ptr).c_str(), nullptr), "F1"), "22.1");
}
