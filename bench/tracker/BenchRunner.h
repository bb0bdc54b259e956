#pragma once
// Runs our tracker and the baseline over the same generated frames and measures them.

#include <memory>
#include <ostream>
#include <opencv2/core.hpp>
#include <vector>

#include "backends/opencv/TargetDataset.h"
#include "bench/tracker/BaselineTracker.h"
#include "bench/tracker/BenchReport.h"
#include "bench/tracker/SequenceCondition.h"

namespace arbook {

// The pages both trackers know; the first is the one the sequences show.
struct BenchTargets {
    std::shared_ptr<const TargetDataset> dataset;
    std::unique_ptr<BaselineTracker> baseline;
    cv::Mat shown;  // BGR image of the page the sequences show (dataset target 0)
};

// Builds both trackers' data from `pages` (BGR); pages[0] is the one shown.
BenchTargets makeBenchTargets(const std::vector<cv::Mat>& pages);
// The bench's own three textbook pages (12, 13 and 14, fixed seeds); page 12 is the one shown.
BenchTargets makeTextbookBenchTargets();

// Renders `frames` frames of `condition` at `frameSize` and runs both trackers on each; writes a line
// per frame (truth, statuses, errors, times) to `trace` when given.
ConditionResult runCondition(const SequenceCondition& condition, cv::Size frameSize, int frames, const BenchTargets& targets,
                             std::uint64_t seed, std::ostream* trace = nullptr);

// Times recognition (frames where nothing is followed yet) with each dataset size of `counts`, from
// generated pages; `frames` views per size for ours, `baselineFrames[i]` (at most `frames`) for the
// baseline's brute force at counts[i].
std::vector<TargetCountResult> runTargetCounts(const std::vector<int>& counts, int frames, const std::vector<int>& baselineFrames);

}  // namespace arbook
