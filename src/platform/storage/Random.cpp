#include "platform/storage/Random.h"

#include <utility>

namespace arbook {

std::uint64_t Random::below(std::uint64_t span) {
    constexpr std::uint64_t kOutputs = std::uint64_t{1} << 32;
    if (span >= kOutputs) return next();
    // Reject the top outputs that would make some results more likely than others, then reduce.
    const std::uint64_t limit = kOutputs - kOutputs % span;
    std::uint64_t x = next();
    while (x >= limit) x = next();
    return x % span;
}

int Random::uniformInt(int min, int max) {
    if (min == max) return min;
    if (min > max) std::swap(min, max);
    const std::int64_t lo = min;
    const std::uint64_t span = static_cast<std::uint64_t>(std::int64_t{max} - lo);  // 1 .. 2^32 - 1
    return static_cast<int>(lo + static_cast<std::int64_t>(below(span)));
}

int Random::uniformIntClosed(int min, int max) {
    if (min > max) std::swap(min, max);
    const std::int64_t lo = min;
    const std::uint64_t span = static_cast<std::uint64_t>(std::int64_t{max} - lo) + 1;  // 1 .. 2^32
    return static_cast<int>(lo + static_cast<std::int64_t>(below(span)));
}

float Random::uniformFloat(float min, float max) {
    if (min == max) return min;
    if (min > max) std::swap(min, max);
    // u covers [0, 1] with both ends reachable; the sum is formed in double so that the width of the
    // widest float ranges does not overflow, then kept inside the bounds against rounding.
    const double u = static_cast<double>(next()) / 4294967295.0;
    const double value = static_cast<double>(min) + (static_cast<double>(max) - static_cast<double>(min)) * u;
    const float result = static_cast<float>(value);
    if (result < min) return min;
    if (result > max) return max;
    return result;
}

}  // namespace arbook
