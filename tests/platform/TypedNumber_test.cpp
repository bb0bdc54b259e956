/*
 * Runs parseTypedInt and parseTypedFloat over tables of typed text, where a wanted nullopt means
 * that the text must be refused. In both tables the whole text has to be one number: blanks around
 * it and a single leading sign are accepted, but anything left over refuses it, so "12a" gives
 * nothing rather than 12.
 */
#include "platform/TypedNumber.h"

#include <gtest/gtest.h>

#include <limits>

using namespace arbook;

TEST(TypedNumber, WholeNumbers) {
    const struct {
        const char* text;
        std::optional<int> want;
    } cases[] = {
        {"42", 42},
        {"  42\t", 42},
        {"-7", -7},
        {"+7", 7},
        {"0", 0},
        {"2147483647", std::numeric_limits<int>::max()},
        {"-2147483648", std::numeric_limits<int>::min()},
        {"2147483648", std::nullopt},  // does not fit
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"--1", std::nullopt},
        {"4 2", std::nullopt},
        {"1.5", std::nullopt},
        {"12a", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const auto& c : cases) {
        // The quotes make empty text and surrounding blanks visible in a failure message.
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        EXPECT_EQ(parseTypedInt(c.text), c.want);
    }
}

TEST(TypedNumber, DecimalNumbers) {
    const struct {
        const char* text;
        std::optional<float> want;
    } cases[] = {
        {"62", 62.0f},
        {" 88.2 ", 88.2f},
        {"-1.5", -1.5f},
        {"+3", 3.0f},
        {".5", 0.5f},
        {"-.5", -0.5f},
        {"1e2", 100.0f},
        {"", std::nullopt},
        {".", std::nullopt},
        {"+-1", std::nullopt},
        {"1,5", std::nullopt},
        {"1e", std::nullopt},
        {"1e99", std::nullopt},  // beyond the float range
        {"inf", std::nullopt},
        {"-inf", std::nullopt},
        {"nan", std::nullopt},
        {"0x1p3", std::nullopt},
        {"7 kg", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        // Compared without a tolerance: " 88.2 " must give the very float that the literal 88.2f
        // has.
        EXPECT_EQ(parseTypedFloat(c.text), c.want);
    }
}
