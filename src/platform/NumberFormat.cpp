/*
 * Turns numbers into text by rounding decimal digits held as characters, so no binary arithmetic
 * can shift a tie. Each public function wraps its value with shownOf, which takes the digits while
 * the float or double type is still known. The fixed, grouped and padded functions pass that
 * straight to build, while formatNumber goes through formatShown, which reads the format first.
 * build gets its rounded digits from roundedDigits, then adds padding, commas and sign. Nothing is
 * shared between calls.
 */
#include "platform/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <vector>

namespace arbook {

namespace {

// A value with its shortest decimal forms, taken from its own type: a float's are those of the float
// (22.05f is "22.05"), not of the double it widens to (22.049999237060547).
struct Shown {
    double value;
    std::string sci;    // of |value|: "d.ddde+XX" or "de+XX"
    std::string plain;  // of value, as to_chars prints it
};

template <class T>
Shown shownOf(T value) {
    // Shortest forms of a float or double are far below 64 characters, so the to_chars results
    // need no error check.
    char buf[64];
    Shown s{static_cast<double>(value), {}, {}};
    auto r = std::to_chars(buf, buf + sizeof buf, std::abs(value), std::chars_format::scientific);
    s.sci.assign(buf, r.ptr);
    r = std::to_chars(buf, buf + sizeof buf, value);
    s.plain.assign(buf, r.ptr);
    return s;
}

// |value| rounded to `decimals` places from its shortest decimal form: the integer digits and the
// fraction digits, as text.
void roundedDigits(const std::string& sci, int decimals, std::string& intPart, std::string& fracPart) {
    // Needs a finite value, since "inf" has no 'e' to find; build returns before this for the
    // others.
    const auto e = sci.find('e');
    std::string digits;
    for (std::size_t i = 0; i < e; ++i) {
        if (sci[i] != '.') digits += sci[i];
    }
    const int exponent = std::atoi(sci.c_str() + e + 1);
    // digits[i] is the digit of 10^(exponent - i).
    auto digitOf = [&](int power) {
        // For 22.05 the digits are 2205 and the exponent 1: power -2 gives index 3, a 5, and power
        // -3 lies past the end and reads as 0.
        const int i = exponent - power;
        return i >= 0 && i < static_cast<int>(digits.size()) ? digits[static_cast<std::size_t>(i)] - '0' : 0;
    };
    // Starting at the units place or higher gives values below 1 their leading 0.
    const int top = std::max(exponent, 0);
    std::vector<int> kept;  // powers top .. -decimals
    for (int p = top; p >= -decimals; --p) kept.push_back(digitOf(p));
    int intDigits = top + 1;
    // The first dropped digit alone decides: 22.05 to one decimal drops a 5, so 2 2 0 becomes 2 2
    // 1.
    if (digitOf(-decimals - 1) >= 5) {
        int i = static_cast<int>(kept.size()) - 1;
        while (i >= 0 && kept[static_cast<std::size_t>(i)] == 9) kept[static_cast<std::size_t>(i--)] = 0;
        if (i >= 0) {
            ++kept[static_cast<std::size_t>(i)];
        } else {
            // Every kept digit was 9: 9.96 to one decimal goes from 9 9 to 0 0, then 1 0 0 with
            // two integer digits, "10.0".
            kept.insert(kept.begin(), 1);
            ++intDigits;
        }
    }
    intPart.clear();
    fracPart.clear();
    for (int i = 0; i < static_cast<int>(kept.size()); ++i) {
        (i < intDigits ? intPart : fracPart) += static_cast<char>('0' + kept[static_cast<std::size_t>(i)]);
    }
    const auto nz = intPart.find_first_not_of('0');
    intPart = nz == std::string::npos ? "0" : intPart.substr(nz);
}

std::string nonFinite(double value) {
    // NaN compares false with everything, so without this test it would come out as "-Infinity".
    if (std::isnan(value)) return "NaN";
    return value > 0 ? "Infinity" : "-Infinity";
}

// minIntDigits only pads, never cuts, and the sign is not counted: -7 with 2 gives "-07".
std::string build(const Shown& shown, int decimals, bool grouped, int minIntDigits) {
    const double value = shown.value;
    if (!std::isfinite(value)) return nonFinite(value);
    decimals = std::max(0, std::min(decimals, 15));
    std::string intPart, fracPart;
    roundedDigits(shown.sci, decimals, intPart, fracPart);
    while (static_cast<int>(intPart.size()) < minIntDigits) intPart.insert(intPart.begin(), '0');
    if (grouped) {
        std::string g;
        const int n = static_cast<int>(intPart.size());
        for (int i = 0; i < n; ++i) {
            // A comma goes where a multiple of three digits remains: in "1235" before the 2.
            if (i > 0 && (n - i) % 3 == 0) g += ',';
            g += intPart[static_cast<std::size_t>(i)];
        }
        intPart = std::move(g);
    }
    // Judged on the rounded digits, because -0.04 to no decimals is still negative as a value.
    const bool zero = intPart.find_first_not_of("0,") == std::string::npos &&
                      fracPart.find_first_not_of('0') == std::string::npos;
    std::string out = (value < 0 && !zero) ? "-" : "";
    out += intPart;
    if (decimals > 0) out += "." + fracPart;
    return out;
}

std::string formatShown(const Shown& shown, std::string_view format) {
    auto count = [](std::string_view digits, int fallback) {
        if (digits.empty()) return fallback;
        int n = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return -1;
            n = n * 10 + (c - '0');
            // Stopping here also keeps n from overflowing on long digit runs; "F16" ends up in the
            // shortest form.
            if (n > 15) return -1;
        }
        return n;
    };
    if (!format.empty() && (format[0] == 'F' || format[0] == 'f' || format[0] == 'N' || format[0] == 'n')) {
        const int d = count(format.substr(1), 2);
        if (d >= 0) return build(shown, d, format[0] == 'N' || format[0] == 'n', 1);
    }
    if (!format.empty() && format.find_first_not_of("0#") == std::string_view::npos) {
        // As the usual custom formats: a '0' shows a digit there and at every place to its right.
        const auto firstZero = format.find('0');
        // "#0#" gives 3 - 1 = 2 digits; "##" has no '0' and gives 1.
        return build(shown, 0, false, firstZero == std::string_view::npos ? 1 : static_cast<int>(format.size() - firstZero));
    }
    if (!std::isfinite(shown.value)) return nonFinite(shown.value);
    return shown.plain;
}

}  // namespace

std::string formatFixed(double value, int decimals) { return build(shownOf(value), decimals, false, 1); }
std::string formatFixed(float value, int decimals) { return build(shownOf(value), decimals, false, 1); }

std::string formatGrouped(double value, int decimals) { return build(shownOf(value), decimals, true, 1); }
std::string formatGrouped(float value, int decimals) { return build(shownOf(value), decimals, true, 1); }

std::string formatPadded(double value, int width) { return build(shownOf(value), 0, false, std::max(1, width)); }

std::string formatNumber(double value, std::string_view format) { return formatShown(shownOf(value), format); }
std::string formatNumber(float value, std::string_view format) { return formatShown(shownOf(value), format); }

}  // namespace arbook
