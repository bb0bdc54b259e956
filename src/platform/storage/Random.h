#pragma once
// Uniform random numbers for the activities (dice torques, the random-number table, the target game).
//
// A seeded std::mt19937, whose output the C++ standard fixes, turned into ranges by the functions
// written here rather than by std::uniform_*_distribution, whose output differs between standard
// libraries: one seed gives the same numbers with every compiler and library.

#include <cstdint>
#include <random>

namespace arbook {

class Random {
public:
    // A generator started from `seed`.
    explicit Random(std::uint32_t seed = 5489u) : engine_(seed) {}

    // Starts the sequence again from `seed`.
    void seed(std::uint32_t seed) { engine_.seed(seed); }

    // A float uniformly in the closed range [min, max]: both ends can come up. Bounds in the wrong
    // order are swapped; equal bounds give that value. Bounds are finite numbers.
    float uniformFloat(float min, float max);

    // An integer uniformly in the half-open range [min, max): min can come up, max cannot. Bounds in
    // the wrong order are swapped ([max, min)); equal bounds give min. Any int bounds, INT_MIN and
    // INT_MAX included, are handled without overflow.
    int uniformInt(int min, int max);

    // An integer uniformly in the closed range [min, max], for callers that want both ends without
    // computing max + 1 (which overflows at INT_MAX). Bounds in the wrong order are swapped.
    int uniformIntClosed(int min, int max);

    // The next raw 32-bit output of the engine.
    std::uint32_t next() { return static_cast<std::uint32_t>(engine_()); }

private:
    // Uniform in [0, span) for 1 <= span <= 2^32, without modulo bias.
    std::uint64_t below(std::uint64_t span);

    std::mt19937 engine_;
};

}  // namespace arbook
