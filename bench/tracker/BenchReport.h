#pragma once
// The tracker benchmark's results: the JSON file, the printed table of figures (ours beside the
// baseline's, with the ratio) and the check against the aims.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench/tracker/RatingStudy.h"
#include "bench/tracker/RealPairs.h"
#include "bench/tracker/TrackerMetrics.h"

namespace arbook {

// The figures of one condition at one resolution, for our tracker and the baseline on the same frames.
struct ConditionResult {
    std::string condition;   // "tilt30" ...
    std::string resolution;  // "640x480" ...
    double tiltDeg = 0;      // the condition's tilt
    SequenceMetrics ours, baseline;
    // Ours on every few frames of the sequence with nothing followed, so that the whole frame is
    // searched: ms per such detection, and whether it found the page within 15 px.
    std::vector<double> freshDetectMs;
    std::vector<bool> freshDetectFound;
};

// Recognition timing with a dataset of `targets` pages.
struct TargetCountResult {
    int targets = 0;
    int frames = 0, baselineFrames = 0;
    // recognised: share of frames where the shown page was found (within 15 px); falsePages: share of
    // frames where some other page was said to be seen.
    double msP50 = 0, msP95 = 0, recognised = 0, falsePages = 0;
    double baselineMsP50 = 0, baselineMsP95 = 0, baselineRecognised = 0, baselineFalsePages = 0;
};

// The fresh detections of every record at `resolution`.
struct FreshDetections {
    std::vector<double> ms;
    int found = 0;
};
FreshDetections freshDetections(const std::vector<ConditionResult>& results, const std::string& resolution);

// The keys of one condition record besides "condition" and "resolution"; each also appears prefixed
// "baseline_".
const std::vector<std::string>& metricKeys();

// {"records": [...], "target_counts": [...], "fresh_detections": [...]}: one record per condition and
// resolution; per resolution, the fresh detections of all its records (frames, ms p50/p95, found).
nlohmann::json resultsJson(const std::vector<ConditionResult>& results, const std::vector<TargetCountResult>& counts);

// The figures as a text table: per record and figure "ours / baseline (ratio)".
std::string figuresTable(const std::vector<ConditionResult>& results, const std::vector<TargetCountResult>& counts);

// The "real_pairs" list: per pair its name, whether its pictures were there ("available"), found or
// not and the corner error (null without a ground truth or a pose), ours and the baseline's.
nlohmann::json realPairsJson(const std::vector<RealPairResult>& pairs);
// The same as lines of text, ours beside the baseline's.
std::string realPairsTable(const std::vector<RealPairResult>& pairs);

// The "rating_pages" list: per page of the rating study its name, rating, whether the builder
// warned of repetition and the share of frames found.
nlohmann::json ratingStudyJson(const RatingStudy& study);
// The same as lines of text, worst found first, with the rank correlation.
std::string ratingStudyTable(const RatingStudy& study);

// The aims, each with the measured figure and whether it is met, one per line.
std::string aimsSummary(const std::vector<ConditionResult>& results, const std::vector<TargetCountResult>& counts);

}  // namespace arbook
