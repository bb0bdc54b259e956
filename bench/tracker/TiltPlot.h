#pragma once
// The plot of success rate against tilt for our tracker and the baseline, per resolution.

#include <opencv2/core.hpp>
#include <vector>

#include "bench/tracker/BenchReport.h"

namespace arbook {

// A BGR picture with axes, ticks and one labelled curve per tracker and resolution, drawn from the
// records whose condition starts with "tilt".
cv::Mat drawTiltPlot(const std::vector<ConditionResult>& results);

}  // namespace arbook
