#pragma once
// Number formats the app shows, the same on every device whatever its locale: a point for decimals,
// "," between thousands.
//
//   formatNumber(22.05, "F1")   -> "22.1"   (fixed, one decimal)
//   formatNumber(1234.5, "N0")  -> "1,235"  (grouped thousands, no decimals)
//   formatNumber(7, "0#")       -> "07"     (at least two digits)
//
// Rounding is half away from zero, taken from the number's shortest decimal form (the digits that
// print for it), so 22.05 rounds as the decimal 22.05 does, not as the binary value just below it.
// A float is rounded from the float's own shortest form (88.2f / 4.0f is 22.05f: "22.1"), not from
// the double it widens to (22.049999...: "22.0"), so every float shown reads as the value it holds.
// Non-finite values show "Infinity", "-Infinity" and "NaN". A result that rounds to zero has no sign.

#include <concepts>
#include <string>
#include <string_view>

namespace arbook {

// Fixed-point with `decimals` digits after the point ("F<decimals>").
std::string formatFixed(double value, int decimals);
std::string formatFixed(float value, int decimals);
// As formatFixed, with "," between groups of three integer digits ("N<decimals>").
std::string formatGrouped(double value, int decimals);
std::string formatGrouped(float value, int decimals);
// The value rounded to a whole number with at least `width` digits, zero-padded ("0#" is width 2).
std::string formatPadded(double value, int width);
// "F<n>", "N<n>" (n is 0..15; "F" alone means F2, "N" alone N2), or a pattern of '0' and '#' in which
// a '0' forces a digit at its place and every place to its right ("0#" and "00": two digits, "#0": one). Any other format falls back to the
// shortest decimal form.
std::string formatNumber(double value, std::string_view format);
std::string formatNumber(float value, std::string_view format);
// Whole numbers format exactly (as the double they convert to; up to 2^53 that is the same number).
template <std::integral T>
std::string formatNumber(T value, std::string_view format) {
    return formatNumber(static_cast<double>(value), format);
}

}  // namespace arbook
