/*
 * Renders a moving page through a camera of known view and feeds the frames to an analyzer that
 * starts from another field of view, once with self-calibration off and once with it on. Both runs
 * get identical frames, so their difference comes from the calibration alone. Each frame yields a
 * corner error, or NaN without a pose, and from these per-frame lists come the medians and the
 * time taken to settle. The results then go out as JSON or as text.
 */
#include "bench/tracker/SelfCalibrationBench.h"

#include <cmath>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>
#include <ostream>
#include <sstream>

#include "backends/opencv/FrameAnalyzer.h"
#include "bench/tracker/SequenceRenderer.h"
#include "bench/tracker/TrackerMetrics.h"

namespace arbook {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kFps = 30;
constexpr double kTrueFov = SequenceRenderer::kFieldOfView;
// The page held still, tilted a little, before it moves.
constexpr double kStillSeconds = 0.5;
// Error under which the content counts as on its page.
constexpr double kOnPagePx = 2.0;

double radians(double deg) { return deg * kPi / 180; }
// Half the width over the tangent of half the angle: 640 px at 60 degrees gives 320 / 0.577, about
// 554 px. fovOf is the inverse.
double focalOf(double fovDeg, int width) { return width / 2.0 / std::tan(radians(fovDeg) / 2); }
double fovOf(double focal, int width) { return 2 * std::atan(width / 2.0 / focal) * 180 / kPi; }

cv::Matx33d rotationZ(double a) { return {std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a), 0, 0, 0, 1}; }

// A table under the page: smooth blotches and a few shapes, seeded.
cv::Mat table(cv::Size size) {
    // The fixed seed gives the same background in every run at one frame size.
    cv::RNG rng(31);
    // One random cell per 24 pixels, at least 4 each way, enlarged below with cubic interpolation:
    // 640x480 starts as 26x20 cells, which become soft blotches instead of pixel noise.
    cv::Mat small(std::max(4, size.height / 24), std::max(4, size.width / 24), CV_32FC3);
    rng.fill(small, cv::RNG::NORMAL, cv::Scalar::all(0), cv::Scalar::all(16));
    cv::Mat noise;
    cv::resize(small, noise, size, 0, 0, cv::INTER_CUBIC);
    cv::Mat out(size, CV_32FC3, cv::Scalar(80, 110, 140));
    out += noise;
    out.convertTo(out, CV_8UC3);
    for (int i = 0; i < 8; ++i) {
        const cv::Point c(rng.uniform(0, size.width), rng.uniform(0, size.height));
        // Radii scale with the frame height, so the shapes cover a like share of the picture at
        // each resolution.
        const int s = rng.uniform(8, 40) * size.height / 480;
        cv::circle(out, c, s, cv::Scalar(rng.uniform(20, 230), rng.uniform(20, 230), rng.uniform(20, 230)), cv::FILLED, cv::LINE_AA);
    }
    return out;
}

// Where the page is at `seconds`: held tilted at first, then swung about axes that turn around the
// view (the way a hand shows a page from several sides), drifting and rolling a little.
cv::Matx33d pageAt(double seconds, cv::Size frame, cv::Size page) {
    const double W = frame.width, H = frame.height;
    const double focal = focalOf(kTrueFov, frame.width);
    // Stays at zero through the still part, which holds the pose at an 18 degree tilt about the x
    // axis with no roll and no drift. Motion then starts from that pose without a jump.
    const double moving = std::max(0.0, seconds - kStillSeconds);
    // Swings from 18 to 32 degrees and back every 3.1 seconds. The axis, roll and drift below have
    // other periods, so the combined motion does not soon repeat.
    const double tilt = radians(18 + 14 * (0.5 - 0.5 * std::cos(2 * kPi * moving / 3.1)));
    const double axis = 2 * kPi * moving / 4.3;
    const double roll = radians(10 * std::sin(2 * kPi * moving / 5.0));
    cv::Matx33d swing;
    // Rodrigues takes a rotation vector: the unit axis multiplied by the angle.
    cv::Rodrigues(cv::Vec3d(std::cos(axis), std::sin(axis), 0) * tilt, swing);
    const cv::Matx33d r = rotationZ(roll) * swing;
    const double pw = 1.0, ph = double(page.height) / page.width;
    // Picks the distance at which an upright page is half the frame tall, from focal * ph / z =
    // 0.5 * H.
    const double z = focal * ph / (0.5 * H);
    const double dx = 0.12 * H * std::sin(2 * kPi * moving / 3.7), dy = 0.08 * H * std::sin(2 * kPi * moving / 2.9);
    // The drift is given in pixels; multiplying by z / focal turns it into page units at the
    // page's distance.
    const cv::Vec3d t(dx * z / focal, dy * z / focal, z);
    return pageHomography(r, t, focal, W, H, pw, ph, page);
}

// The page's corners where the pose and the intrinsics in use put them: where its content is drawn.
std::array<cv::Point2d, 4> poseCorners(const PagePose& pose, const CameraIntrinsics& k, double width, double height) {
    const cv::Vec3d page[4] = {{-width / 2, -height / 2, 0}, {width / 2, -height / 2, 0}, {width / 2, height / 2, 0}, {-width / 2, height / 2, 0}};
    std::array<cv::Point2d, 4> out;
    for (std::size_t i = 0; i < 4; ++i) {
        const cv::Vec3d p = pose.rotation * page[i] + pose.translation;
        out[i] = {k.cx + k.fx * p[0] / p[2], k.cy + k.fy * p[1] / p[2]};
    }
    return out;
}

struct Run {
    std::vector<double> errors;  // per frame; NaN without a pose
    double finalFocal = 0;
    int views = 0;
};

Run runOnce(const BenchTargets& targets, cv::Size size, double assumedFov, int frames, bool selfCalibrate, std::ostream* trace) {
    const cv::Mat background = table(size);
    const DatasetTarget& target = targets.dataset->targets().at(0);
    // The height follows from the image's aspect, in the same unit as the target's width.
    const double width = target.width, height = target.width * target.imageSize.height / target.imageSize.width;
    // Starts from the assumed view, whereas pageAt renders with the true one; this mismatch is
    // what the bench measures.
    FrameAnalyzer analyzer(targets.dataset, assumedFov);
    analyzer.enableSelfCalibration(selfCalibrate);
    const std::vector<bool> searched(targets.dataset->targets().size(), true);
    Run run;
    for (int i = 0; i < frames; ++i) {
        const cv::Matx33d truth = pageAt(i / kFps, size, targets.shown.size());
        // A copy, because the page is warped into it and the background is needed again for the
        // next frame.
        cv::Mat frame = background.clone();
        warpPage(targets.shown, truth, frame);
        cv::Mat noise(size, CV_16SC3), wide;
        // Seeded by frame number, so the runs with and without self-calibration see the same
        // noise.
        cv::RNG rng(1000 + static_cast<std::uint64_t>(i));
        rng.fill(noise, cv::RNG::NORMAL, cv::Scalar::all(0), cv::Scalar::all(2));
        // Signed 16-bit values let the noise go below zero before it is added; converting back
        // clamps the sum to 0..255.
        frame.convertTo(wide, CV_16SC3);
        wide += noise;
        wide.convertTo(frame, CV_8UC3);
        analyzer.process(frame, searched);
        const TargetView& view = analyzer.views()[0];
        double error = NAN;
        // Reads the intrinsics after processing, so the corners are projected with the values the
        // analyzer holds once this frame is done.
        if (view.pose) error = cornerError(poseCorners(*view.pose, analyzer.intrinsics(), width, height), pageCorners(truth, targets.shown.size()));
        run.errors.push_back(error);
        if (trace) {
            *trace << "selfcal " << size.width << "x" << size.height << " assumed " << assumedFov << (selfCalibrate ? " on" : " off")
                   << " frame " << i << " " << trackerStatusName(view.status) << " fov " << fovOf(analyzer.intrinsics().fx, size.width)
                   << " views " << analyzer.selfCalibration().views() << " err " << error << "\n";
        }
    }
    run.finalFocal = analyzer.intrinsics().fx;
    run.views = static_cast<int>(analyzer.selfCalibration().views());
    return run;
}

double medianOf(const std::vector<double>& values, std::size_t from, std::size_t to) {
    std::vector<double> kept;
    for (std::size_t i = from; i < to && i < values.size(); ++i) {
        // Frames without a pose are NaN and left out, so the median describes only frames where
        // the page was found; with none in the range the result is NaN.
        if (std::isfinite(values[i])) kept.push_back(values[i]);
    }
    return kept.empty() ? NAN : percentile(kept, 0.5);
}

// JSON has no NaN, so values that could not be measured are written as null.
nlohmann::json number(double v) { return std::isfinite(v) ? nlohmann::json(v) : nlohmann::json(nullptr); }

}  // namespace

std::vector<SelfCalibrationResult> runSelfCalibration(const BenchTargets& targets, const std::vector<cv::Size>& sizes,
                                                      const std::vector<double>& assumedFovs, double seconds, std::ostream* trace) {
    std::vector<SelfCalibrationResult> out;
    // Half a second at 30 frames per second is 15 still frames; 8 seconds of motion then make 255
    // frames in all.
    const int still = static_cast<int>(std::lround(kStillSeconds * kFps));
    const int frames = still + static_cast<int>(std::lround(seconds * kFps));
    for (const cv::Size size : sizes) {
        for (const double assumed : assumedFovs) {
            const Run kept = runOnce(targets, size, assumed, frames, false, trace);
            const Run refined = runOnce(targets, size, assumed, frames, true, trace);
            SelfCalibrationResult r;
            r.resolution = std::to_string(size.width) + "x" + std::to_string(size.height);
            r.assumedFov = assumed;
            r.trueFov = kTrueFov;
            r.finalFov = fovOf(refined.finalFocal, size.width);
            r.frames = frames;
            r.views = refined.views;
            r.cornerPxBefore = medianOf(kept.errors, static_cast<std::size_t>(still), kept.errors.size());
            // The last 60 frames, but never any from the still part: of 255 frames it starts at
            // 195, while a sequence of 45 starts at 15.
            const auto lastTwoSeconds = static_cast<std::size_t>(std::max(still, frames - static_cast<int>(2 * kFps)));
            r.cornerPxAfter = medianOf(refined.errors, lastTwoSeconds, refined.errors.size());
            // The last frame off the page (or without a pose) ends the time it took.
            int lastOff = -1;
            for (int i = 0; i < frames; ++i) {
                const double e = refined.errors[static_cast<std::size_t>(i)];
                // Written as a negation so that NaN, a frame without a pose, also counts as off
                // the page.
                if (!(e <= kOnPagePx)) lastOff = i;
            }
            // Counted from the start of motion: a last bad frame of 74 gives (75 - 15) / 30 = 2
            // seconds. It is 0 when the last bad frame lies in the still part, and NaN when the
            // final frame is still off.
            r.seconds = lastOff + 1 >= frames ? NAN : std::max(0, lastOff + 1 - still) / kFps;
            out.push_back(r);
        }
    }
    return out;
}

nlohmann::json selfCalibrationJson(const std::vector<SelfCalibrationResult>& results) {
    nlohmann::json list = nlohmann::json::array();
    for (const SelfCalibrationResult& r : results) {
        list.push_back({{"resolution", r.resolution},
                        {"assumed_fov", r.assumedFov},
                        {"true_fov", r.trueFov},
                        {"final_fov", number(r.finalFov)},
                        {"corner_px_before", number(r.cornerPxBefore)},
                        {"corner_px_after", number(r.cornerPxAfter)},
                        {"seconds", number(r.seconds)},
                        {"views", r.views},
                        {"frames", r.frames}});
    }
    return list;
}

std::string selfCalibrationTable(const std::vector<SelfCalibrationResult>& results) {
    std::ostringstream out;
    out << "self-calibration (true view " << kTrueFov << " degrees; corners where the pose draws the page, median px)\n";
    char line[200];
    for (const SelfCalibrationResult& r : results) {
        // The time is cut to four characters, so 2.5 seconds prints as 2.50. Its temporary string
        // lives until the call returns, which keeps the pointer valid.
        std::snprintf(line, sizeof line,
                      "  %-9s assumed %4.0f -> %5.1f degrees from %2d views; corners %5.2f px kept, %5.2f px found; within %.0f px after %s\n",
                      r.resolution.c_str(), r.assumedFov, r.finalFov, r.views, r.cornerPxBefore, r.cornerPxAfter, kOnPagePx,
                      std::isfinite(r.seconds) ? (std::to_string(r.seconds).substr(0, 4) + " s").c_str() : "never");
        out << line;
    }
    return out.str();
}

}  // namespace arbook
