#pragma once
// Real photographs for the tracker benchmark: pairs of pictures of one flat object from Debian's
// opencv-doc examples (a box alone and on a cluttered table; Mikolajczyk's graffiti wall seen from
// two angles, with the homography between them). The first picture of a pair makes the dataset, the
// second is the frame; both trackers get one try.

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace arbook {

struct RealPairResult {
    std::string name;                            // "box in box_in_scene", "graf1 to graf3" ...
    bool available = false;                      // both pictures (and the truth, if any) could be read
    bool hasTruth = false;                       // a ground-truth homography comes with the pair
    bool found = false;                          // ours gave a pose of the page
    std::optional<double> cornerError;           // ours: mean corner distance from the truth, pixels
    bool baselineFound = false;
    std::optional<double> baselineCornerError;
};

// Where the pictures are once opencv-doc is installed.
inline constexpr const char* kOpencvExampleData = "/usr/share/doc/opencv-doc/examples/data";

// Runs every pair found in `dataDir`; a pair whose files are missing is reported as not available.
std::vector<RealPairResult> runRealPairs(const std::string& dataDir);

}  // namespace arbook
