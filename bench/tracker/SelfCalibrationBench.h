#pragma once
// The tracker's focal length found from the page it follows: a camera of a true 60 degree view whose
// tracker assumes another (50, 70), a page moved and tilted in front of it for several seconds.
// Measured: where the pose puts the page's corners (projected through the intrinsics the tracker
// uses, as the content is drawn) against where they are, with the assumed focal length kept and with
// the one found.

#include <nlohmann/json.hpp>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "bench/tracker/BenchRunner.h"

namespace arbook {

struct SelfCalibrationResult {
    std::string resolution;
    double assumedFov = 0, trueFov = 0, finalFov = 0;  // horizontal, degrees
    // Median pose-projected corner error (mean of the four corners, pixels) over the moving frames
    // with the assumed intrinsics kept, and over the last two seconds with self-calibration on.
    double cornerPxBefore = 0, cornerPxAfter = 0;
    // Seconds of motion after which every frame's pose puts the corners within 2 px of the truth;
    // null (NaN) when it never gets there.
    double seconds = 0;
    int views = 0;   // views the estimate came from at the end
    int frames = 0;  // frames of the sequence
};

// Runs the sequence for each assumed field of view at each frame size; `seconds` of motion.
std::vector<SelfCalibrationResult> runSelfCalibration(const BenchTargets& targets, const std::vector<cv::Size>& sizes,
                                                      const std::vector<double>& assumedFovs, double seconds,
                                                      std::ostream* trace = nullptr);

// The "self_calibration" list of tracker.json.
nlohmann::json selfCalibrationJson(const std::vector<SelfCalibrationResult>& results);
// The same as lines of text.
std::string selfCalibrationTable(const std::vector<SelfCalibrationResult>& results);

}  // namespace arbook
