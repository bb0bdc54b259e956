#pragma once
// "Did you mean" for names a person typed: the known name closest to a wrong one, when it is close
// enough to be a likely slip (a swapped, missing, extra or wrong letter, or another case).

#include <string>
#include <string_view>
#include <vector>

namespace arbook {

// The candidate nearest to `given` by edit distance (case differences count half), or empty when none
// is within about a third of the name's length.
std::string closestName(std::string_view given, const std::vector<std::string>& candidates);

// "; did you mean \"X\"?" for the closest candidate, or empty.
std::string didYouMean(std::string_view given, const std::vector<std::string>& candidates);

}  // namespace arbook
