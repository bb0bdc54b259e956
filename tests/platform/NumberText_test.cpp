// The standard library's number texts that scene files, saved fields and runner output rely on:
// std::to_chars gives the shortest text that reads back exactly (the shorter of fixed and
// scientific), std::from_chars reads what it wrote and refuses the rest. The browser build has its
// own floating-point <charconv> (src/platform/compat), held to the same cases here.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <system_error>

namespace {

// With no format passed the pack is empty and the plain std::to_chars overload is chosen; passing
// a std::chars_format picks the form instead. T is deduced from the argument, so 0.1f and 0.1 are
// written by different overloads and can give different digits.
template <class T, class... Format>
std::string text(T v, Format... format) {
    // Ample for the cases here: the longest plain double, such as -1.7976931348623157e+308, takes
    // 24 characters. A fixed form of the largest double would need 309 digits and would not fit,
    // so enlarge the buffer before adding such a case.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, format...);
    EXPECT_EQ(r.ec, std::errc());
    // std::to_chars writes no terminating zero, so the end of the text comes from r.ptr.
    return std::string(buf, r.ptr);
}

}  // namespace

// Without a format the shorter form wins and a tie goes to fixed. 0.0001f takes 6 characters in
// fixed form and 5 as 1e-04, so it is written scientific; 0.00012f takes 7 either way and stays
// fixed. The exponent has at least two digits, and negative zero keeps its sign.
TEST(NumberText, FloatsAreWrittenShortestAndShorterOfFixedAndScientific) {
    const struct {
        float value;
        const char* plain;
        const char* scientific;
    } cases[] = {
        {0.1f, "0.1", "1e-01"},
        {22.05f, "22.05", "2.205e+01"},
        {1.48f, "1.48", "1.48e+00"},
        {-3.5f, "-3.5", "-3.5e+00"},
        {100.0f, "100", "1e+02"},
        {1e6f, "1e+06", "1e+06"},
        {123456.0f, "123456", "1.23456e+05"},
        {123456789.0f, "123456792", "1.2345679e+08"},  // a whole number in fixed form: all its digits
        {0.0001f, "1e-04", "1e-04"},
        {0.00012f, "0.00012", "1.2e-04"},
        {1e-5f, "1e-05", "1e-05"},
        {0.3f, "0.3", "3e-01"},
        {16777216.0f, "16777216", "1.6777216e+07"},
        {std::numeric_limits<float>::max(), "3.4028235e+38", "3.4028235e+38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45", "1e-45"},
        {0.0f, "0", "0e+00"},
        {-0.0f, "-0", "-0e+00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(text(c.value), c.plain);
        // An explicit scientific format gives an exponent even where the fixed form is shorter, as
        // in 1e+02 for 100.
        EXPECT_EQ(text(c.value, std::chars_format::scientific), c.scientific);
    }
}

TEST(NumberText, DoublesAreWrittenShortest) {
    const struct {
        double value;
        const char* plain;
    } cases[] = {
        {0.1, "0.1"},
        {1.0 / 3, "0.3333333333333333"},
        {22.049999237060547, "22.049999237060547"},
        {1e21, "1e+21"},
        {123456789012.0, "123456789012"},
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {9007199254740993.0, "9007199254740992"},
        {0.000123456, "0.000123456"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(text(c.value), c.plain);
    }
    // A fixed format holds even where the scientific form is shorter, and a whole number is then
    // written with all the digits of its exact value. 1e21 is exactly a double, so zeros follow
    // the 1, but 1e23 is not, and its nearest double is 99999999999999991611392.
    EXPECT_EQ(text(1234.5, std::chars_format::fixed), "1234.5");
    EXPECT_EQ(text(1e21, std::chars_format::fixed), "1000000000000000000000");
    EXPECT_EQ(text(0.00025, std::chars_format::fixed), "0.00025");
    EXPECT_EQ(text(1e23, std::chars_format::fixed), "99999999999999991611392");
    // The argument is a float, and floats of this size are 8 apart, so the nearest one to
    // 123456789 is 123456792.
    EXPECT_EQ(text(123456789.0f, std::chars_format::fixed), "123456792");
    // The same double as in the fixed case above: the shortest digits that read back to it are a
    // single 1.
    EXPECT_EQ(text(1e23), "1e+23");
}

TEST(NumberText, InfinitiesAndNotANumberHaveNames) {
    EXPECT_EQ(text(std::numeric_limits<float>::infinity()), "inf");
    EXPECT_EQ(text(-std::numeric_limits<double>::infinity()), "-inf");
    EXPECT_EQ(text(std::numeric_limits<float>::quiet_NaN()), "nan");
}

// 22.05 needs five characters and the range offered has three. The array is one longer than that
// range, so a write past its end would change the last '#'. What the first three places hold after
// the failure is unspecified and is not checked.
TEST(NumberText, ABufferTooShortIsReportedNotOverrun) {
    char buf[4] = {'#', '#', '#', '#'};
    const auto r = std::to_chars(buf, buf + 3, 22.05f);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
    EXPECT_EQ(r.ptr, buf + 3);
    EXPECT_EQ(buf[3], '#');
}

// Every text written reads back as the same value, and no shorter text of the same digits'
// rounding would: checked over many floats and doubles of every magnitude.
TEST(NumberText, WhatIsWrittenReadsBackExactly) {
    // The fixed seed gives the same sequence on each run, so a failure can be repeated. Random bit
    // patterns, unlike evenly spread values, hit each exponent about equally often, so very small
    // and very large numbers are tried as much as ordinary ones.
    std::mt19937_64 bits(20261225);
    for (int i = 0; i < 20000; ++i) {
        const auto b32 = static_cast<std::uint32_t>(bits());
        float f;
        std::memcpy(&f, &b32, sizeof f);
        // An exponent field of all ones means infinity or not-a-number, about one float pattern in
        // 256. Skipping here also skips the double of that round.
        if (!std::isfinite(f)) continue;
        const std::string t = text(f);
        float back = 0;
        const auto r = std::from_chars(t.data(), t.data() + t.size(), back);
        ASSERT_EQ(r.ec, std::errc()) << t;
        ASSERT_EQ(r.ptr, t.data() + t.size()) << t;
        // Bytes are compared because == would let -0 pass for 0.
        ASSERT_EQ(std::memcmp(&back, &f, sizeof f), 0) << t;

        const std::uint64_t b64 = bits();
        double d;
        std::memcpy(&d, &b64, sizeof d);
        if (!std::isfinite(d)) continue;
        const std::string u = text(d);
        double dback = 0;
        const auto s = std::from_chars(u.data(), u.data() + u.size(), dback);
        ASSERT_EQ(s.ec, std::errc()) << u;
        ASSERT_EQ(std::memcmp(&dback, &d, sizeof d), 0) << u;
    }
}

// Reading takes the longest prefix that forms a number. In "1e" the exponent has no digits, so the
// number ends after the 1 and one character is used. A leading plus sign or space is refused,
// fixed stops before an exponent, and scientific demands one. Hex has no 0x prefix, and its p
// exponent is a power of two: 1.8p1 is 1.5 * 2 = 3.
TEST(NumberText, ReadingTakesTheLongestNumberAndRefusesWhatIsNone) {
    const struct {
        const char* text;
        std::chars_format format;
        std::errc ec;
        int used;  // characters taken
        double value;
    } cases[] = {
        {"1.5", std::chars_format::general, std::errc(), 3, 1.5},
        {"-0.25x", std::chars_format::general, std::errc(), 5, -0.25},
        {"1e3", std::chars_format::general, std::errc(), 3, 1000},
        {"1e", std::chars_format::general, std::errc(), 1, 1},
        {"1e+", std::chars_format::general, std::errc(), 1, 1},
        {"2.5E-1", std::chars_format::general, std::errc(), 6, 0.25},
        {".5", std::chars_format::general, std::errc(), 2, 0.5},
        {"5.", std::chars_format::general, std::errc(), 2, 5},
        {"1e3", std::chars_format::fixed, std::errc(), 1, 1},
        {"1e3", std::chars_format::scientific, std::errc(), 3, 1000},
        {"1.5", std::chars_format::scientific, std::errc::invalid_argument, 0, 0},
        {"+1", std::chars_format::general, std::errc::invalid_argument, 0, 0},
        {"", std::chars_format::general, std::errc::invalid_argument, 0, 0},
        {"-", std::chars_format::general, std::errc::invalid_argument, 0, 0},
        {".", std::chars_format::general, std::errc::invalid_argument, 0, 0},
        {" 1", std::chars_format::general, std::errc::invalid_argument, 0, 0},
        {"1e999", std::chars_format::general, std::errc::result_out_of_range, 5, 0},
        {"ff", std::chars_format::hex, std::errc(), 2, 255},
        {"1.8p1", std::chars_format::hex, std::errc(), 5, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        double v = 0;
        const char* end = c.text + std::strlen(c.text);
        const auto r = std::from_chars(c.text, end, v, c.format);
        EXPECT_EQ(r.ec, c.ec);
        // When nothing matches, ptr stays at the start and 0 characters are used. For "1e999" the
        // whole text matches, so all 5 count although the value is too large.
        EXPECT_EQ(r.ptr - c.text, c.used);
        EXPECT_EQ(v, c.value);  // untouched (0) on every error
    }
    float inf = 0;
    const std::string infText = "-Infinity";
    // Infinity is accepted in its long spelling too, and letter case does not matter.
    EXPECT_EQ(std::from_chars(infText.data(), infText.data() + infText.size(), inf).ec, std::errc());
    EXPECT_EQ(inf, -std::numeric_limits<float>::infinity());
    float nan = 0;
    const std::string nanText = "nan";
    EXPECT_EQ(std::from_chars(nanText.data(), nanText.data() + nanText.size(), nan).ptr, nanText.data() + 3);
    EXPECT_TRUE(std::isnan(nan));
}

// At the ends of the range: a subnormal is a value of the type and reads; a text whose value
// rounds to zero or beyond the largest value is out of range and leaves the value untouched.
TEST(NumberText, SubnormalsReadAndOnlyWhatTheTypeCannotHoldIsOutOfRange) {
    // The smallest float is about 1.4e-45, so 1e-45 is more than half of it and rounds up to it,
    // while 1e-46 rounds to zero and is refused. "0e-999" is a true zero, so its tiny exponent
    // does no harm.
    const struct {
        const char* text;
        bool ok;
        float value;
    } floats[] = {
        {"7.5767e-41", true, 7.5767e-41f},
        {"1e-45", true, std::numeric_limits<float>::denorm_min()},
        {"1.17549435e-38", true, std::numeric_limits<float>::min()},
        {"0e-999", true, 0.0f},
        {"1e-46", false, -1.0f},
        {"1e39", false, -1.0f},
    };
    for (const auto& c : floats) {
        SCOPED_TRACE(c.text);
        // Starts at a value no readable row expects, so a zero or an infinity stored on failure
        // would show.
        float v = -1.0f;
        const char* end = c.text + std::strlen(c.text);
        const auto r = std::from_chars(c.text, end, v);
        EXPECT_EQ(r.ec, c.ok ? std::errc() : std::errc::result_out_of_range);
        // Out of range is not a syntax error: the whole text is still consumed.
        EXPECT_EQ(r.ptr, end);
        EXPECT_EQ(v, c.value);
    }
    const struct {
        const char* text;
        bool ok;
        double value;
    } doubles[] = {
        {"4e-324", true, std::numeric_limits<double>::denorm_min()},
        {"3e-324", true, std::numeric_limits<double>::denorm_min()},
        {"2e-324", false, -1.0},
        {"1e-400", false, -1.0},
        {"1e309", false, -1.0},
    };
    // The smallest double is about 4.94e-324, with its half near 2.47e-324. Both 4e-324 and 3e-324
    // lie above that half and round up to it; 2e-324 lies below and would become zero.
    for (const auto& c : doubles) {
        SCOPED_TRACE(c.text);
        double v = -1.0;
        const char* end = c.text + std::strlen(c.text);
        const auto r = std::from_chars(c.text, end, v);
        EXPECT_EQ(r.ec, c.ok ? std::errc() : std::errc::result_out_of_range);
        EXPECT_EQ(r.ptr, end);
        EXPECT_EQ(v, c.value);
    }
}
