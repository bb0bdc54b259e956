/*
 * Runs our tracker and the baseline on the same rendered frames and times them against known page
 * corners. One path plays a sequence in order, keeping one analyzer alive so that it can follow
 * the page, and reduces the per-frame outputs to metrics. The other measures recognition against
 * growing datasets, with a new analyzer for every frame so that nothing is followed. In both, the
 * page shown is at index 0, and every correctness check relies on that.
 */
#include "bench/tracker/BenchRunner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>

#include "backends/opencv/DatasetBuilder.h"
#include "backends/opencv/FrameAnalyzer.h"
#include "bench/tracker/SequenceRenderer.h"
#include "bench/tracker/TrackerMetrics.h"
#include "tools/pages/TextbookPage.h"

namespace arbook {
namespace {

using Clock = std::chrono::steady_clock;

// Every this many frames of a sequence also time a detection from scratch.
constexpr int kFreshEvery = 4;

// The steady clock does not jump when the system time is set, so a duration cannot come out
// negative.
double msSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// Keeps the order of images, so the first image becomes the first page, and numbers the names from
// 0, as in "bench0".
std::vector<DatasetPage> datasetPages(const std::vector<cv::Mat>& images, const std::string& prefix) {
    std::vector<DatasetPage> pages;
    for (std::size_t i = 0; i < images.size(); ++i) {
        DatasetPage p;
        p.name = prefix + std::to_string(i);
        p.width = 0.21;
        p.image = p.name + ".png";
        p.pixels = images[i];
        pages.push_back(std::move(p));
    }
    return pages;
}

// Corners stay unset when the view has no pose, which is how a frame without a detection is told
// apart later.
FrameOutput fromView(const TargetView& view, double ms) {
    FrameOutput o;
    o.status = view.status;
    o.ms = ms;
    if (view.pose) o.corners = view.pose->corners;
    return o;
}

}  // namespace

// Draws three pages that differ in seed (42 to 44) and page number (12 to 14). The first is the
// one shown; the other two are there to be confused with it.
BenchTargets makeTextbookBenchTargets() {
    std::vector<cv::Mat> pages;
    for (int i = 0; i < 3; ++i) {
        PageStyle style;
        style.seed = 42 + static_cast<std::uint64_t>(i);
        style.pageNumber = std::to_string(12 + i);
        pages.push_back(drawTextbookPage(style));
    }
    return makeBenchTargets(pages);
}

// Both trackers get the same pages in the same order, so index 0 means the shown page in either
// result. The baseline takes them normalised, while the shown page keeps its original pixels for
// rendering. The list must not be empty, as at(0) throws.
BenchTargets makeBenchTargets(const std::vector<cv::Mat>& pages) {
    BenchTargets t;
    t.dataset = std::make_shared<const TargetDataset>(buildDataset(datasetPages(pages, "bench"), "").dataset);
    std::vector<cv::Mat> gray;
    for (const cv::Mat& p : pages) gray.push_back(normalisePageImage(p));
    t.baseline = std::make_unique<BaselineTracker>(gray);
    t.shown = pages.at(0);
    return t;
}

ConditionResult runCondition(const SequenceCondition& condition, cv::Size frameSize, int frames, const BenchTargets& targets,
                             std::uint64_t seed, std::ostream* trace) {
    const SequenceRenderer renderer(targets.shown, condition, frameSize, frames, seed);
    FrameAnalyzer analyzer(targets.dataset, SequenceRenderer::kFieldOfView);
    // A second analyzer searches every few frames afresh: a tracker detects the whole frame only now
    // and then, so the sequences alone give too few detections to time.
    FrameAnalyzer fresh(targets.dataset, SequenceRenderer::kFieldOfView);
    // These flags hold one entry per target: all true searches for every page, all false for none.
    const std::vector<bool> searched(targets.dataset->targets().size(), true), none(searched.size(), false);
    std::vector<double> freshMs;
    std::vector<bool> freshFound;
    std::vector<FrameTruth> truth;
    std::vector<FrameOutput> ours, baseline;
    for (int i = 0; i < frames; ++i) {
        const SequenceFrame f = renderer.render(i);
        truth.push_back({f.corners, f.visibleShare, f.still, frameSize});
        // The clock starts after rendering, so drawing the frame is not counted. The analyzer must
        // see every frame in order, since it carries its tracking from one to the next.
        auto start = Clock::now();
        analyzer.process(f.image, searched);
        ours.push_back(fromView(analyzer.views()[0], msSince(start)));
        // True for frames 3, 7, 11 and so on: 40 frames give 10 fresh detections, fewer than 4
        // give none.
        if (i % kFreshEvery == kFreshEvery - 1) {
            fresh.process(f.image, none);  // forgets what it found: the next frame is a detection
            // This pass comes before freshStart is taken, so the forgetting is not part of the
            // measured time.
            const auto freshStart = Clock::now();
            fresh.process(f.image, searched);
            freshMs.push_back(msSince(freshStart));
            const auto& v = fresh.views()[0];
            // A detection without a pose is recorded as not found, and its time still counts.
            freshFound.push_back(v.pose && cornerError(v.pose->corners, f.corners) < kSuccessPx);
        }
        start = Clock::now();
        const auto found = targets.baseline->locate(f.image);
        FrameOutput b;
        b.ms = msSince(start);
        b.corners = found[0];
        // The baseline reports corners only, so its status is worked out from them to make the two
        // comparable.
        b.status = statusFromCorners(b.corners, frameSize);
        baseline.push_back(b);
        if (trace) {
            const auto error = [&](const FrameOutput& o) { return o.corners ? cornerError(*o.corners, f.corners) : NAN; };
            // The mean signed offset of the corners shows a steady bias that the mean distance hides.
            cv::Point2d offset(NAN, NAN);
            if (ours.back().corners) {
                offset = {0, 0};
                // Each corner adds a quarter of its signed error. Errors of +2, -2, +2 and -2 px
                // along x cancel to 0, while four of +2 give 2.
                for (std::size_t c = 0; c < 4; ++c) offset += ((*ours.back().corners)[c] - f.corners[c]) * 0.25;
            }
            *trace << condition.name << " " << frameSize.width << "x" << frameSize.height << " frame " << i << " visible " << f.visibleShare
                   << " ours " << trackerStatusName(ours.back().status) << " err " << error(ours.back()) << " offset " << offset.x << ","
                   << offset.y << " ms " << ours.back().ms
                   << " | baseline err " << error(b) << " ms " << b.ms << "\n";
        }
    }
    ConditionResult r;
    r.condition = condition.name;
    // The report looks records up by this exact text, for example "640x480".
    r.resolution = std::to_string(frameSize.width) + "x" + std::to_string(frameSize.height);
    r.tiltDeg = condition.tiltDeg;
    r.ours = computeMetrics(truth, ours);
    r.baseline = computeMetrics(truth, baseline);
    r.freshDetectMs = std::move(freshMs);
    r.freshDetectFound = std::move(freshFound);
    return r;
}

std::vector<TargetCountResult> runTargetCounts(const std::vector<int>& counts, int frames, const std::vector<int>& baselineFrames) {
    std::vector<TargetCountResult> out;
    // The largest count below is read through an iterator that an empty list would not have.
    if (counts.empty()) return out;
    const int most = *std::max_element(counts.begin(), counts.end());
    // Pages are kept as the dataset takes them (grey, longer side 512): a thousand colour pages would
    // take a gigabyte and a half. The first is also kept in colour, to be shown.
    std::vector<cv::Mat> images;
    cv::Mat shown;
    for (int i = 0; i < most; ++i) {
        PageStyle style;
        style.seed = 5000 + static_cast<std::uint64_t>(i);
        style.pageNumber = std::to_string(i + 1);
        const cv::Mat page = drawTextbookPage(style);
        if (i == 0) shown = page;
        images.push_back(normalisePageImage(page));
    }
    std::cerr << "building a dataset of " << most << " generated pages...\n";
    // Built once for the largest count; each smaller dataset is a prefix of it, which saves
    // rebuilding per count.
    const TargetDataset all = buildDataset(datasetPages(images, "p"), "").dataset;
    SequenceCondition view;
    view.name = "recognition";
    view.tiltDeg = 20;
    view.scale = 0.4;
    view.stillShare = 0;
    const cv::Size frameSize(640, 480);
    const SequenceRenderer renderer(shown, view, frameSize, std::max(2, frames), 77);
    std::vector<SequenceFrame> shots;
    // Rendered once up front, so every count and both trackers face the same pictures.
    for (int i = 0; i < frames; ++i) shots.push_back(renderer.render(i));

    for (std::size_t ci = 0; ci < counts.size(); ++ci) {
        const int n = counts[ci];
        // Takes the first n targets, so the shown page is in every subset. Each count must be at
        // least 1, because views[0] is read below.
        std::vector<DatasetTarget> subset(all.targets().begin(), all.targets().begin() + n);
        const auto dataset = std::make_shared<const TargetDataset>(std::move(subset));
        const std::vector<bool> searched(static_cast<std::size_t>(n), true);
        TargetCountResult r;
        r.targets = n;
        r.frames = frames;
        std::vector<double> ms;
        int right = 0, wrong = 0;
        for (const SequenceFrame& shot : shots) {
            // A fresh analyzer follows nothing: every frame is a recognition.
            FrameAnalyzer analyzer(dataset, SequenceRenderer::kFieldOfView);
            // Creating the analyzer is left out of the time.
            const auto start = Clock::now();
            analyzer.process(shot.image, searched);
            ms.push_back(msSince(start));
            const auto& views = analyzer.views();
            right += views[0].pose && cornerError(views[0].pose->corners, shot.corners) < kSuccessPx ? 1 : 0;
            // Starts after index 0 to look at the other pages only. Several wrong pages in one
            // frame count once, and a frame can be both right and wrong.
            wrong += std::any_of(views.begin() + 1, views.end(), [](const TargetView& v) { return v.pose.has_value(); }) ? 1 : 0;
        }
        r.msP50 = percentile(ms, 0.5);
        r.msP95 = percentile(ms, 0.95);
        r.recognised = double(right) / std::max(1, frames);
        r.falsePages = double(wrong) / std::max(1, frames);

        // Extracts page features in the constructor, before any timing. The copied list shares its
        // pixels with images.
        const BaselineTracker baseline(std::vector<cv::Mat>(images.begin(), images.begin() + n));
        // A count without an entry gets no baseline frames, and an entry is capped at the shots
        // rendered. With counts {10, 1000} and baselineFrames {50}, the run at 1000 skips the
        // baseline.
        r.baselineFrames = std::min(ci < baselineFrames.size() ? baselineFrames[ci] : 0, frames);
        std::vector<double> baseMs;
        int baseRight = 0, baseWrong = 0;
        for (int i = 0; i < r.baselineFrames; ++i) {
            const auto start = Clock::now();
            const auto found = baseline.locate(shots[static_cast<std::size_t>(i)].image);
            baseMs.push_back(msSince(start));
            baseRight += found[0] && cornerError(*found[0], shots[static_cast<std::size_t>(i)].corners) < kSuccessPx ? 1 : 0;
            baseWrong += std::any_of(found.begin() + 1, found.end(), [](const auto& f) { return f.has_value(); }) ? 1 : 0;
        }
        r.baselineMsP50 = percentile(baseMs, 0.5);
        r.baselineMsP95 = percentile(baseMs, 0.95);
        // NaN marks a baseline that was not run, which the report shows as a dash or null instead
        // of a share of 0.
        r.baselineRecognised = r.baselineFrames > 0 ? double(baseRight) / r.baselineFrames : NAN;
        r.baselineFalsePages = r.baselineFrames > 0 ? double(baseWrong) / r.baselineFrames : NAN;
        out.push_back(r);
        std::cerr << "  " << n << " targets timed\n";
    }
    return out;
}

}  // namespace arbook
