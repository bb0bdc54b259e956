#include "bench/tracker/SequenceRenderer.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

namespace arbook {
namespace {

constexpr double kPi = 3.14159265358979323846;

double radians(double deg) { return deg * kPi / 180; }

cv::Mat desk(cv::Size size, std::uint64_t seed) {
    cv::RNG rng(seed);
    // A wood-like desk: smooth blotches over a brown, with a few things lying on it.
    cv::Mat small(std::max(4, size.height / 24), std::max(4, size.width / 24), CV_32FC3);
    rng.fill(small, cv::RNG::NORMAL, cv::Scalar::all(0), cv::Scalar::all(18));
    cv::Mat noise;
    cv::resize(small, noise, size, 0, 0, cv::INTER_CUBIC);
    cv::Mat out(size, CV_32FC3, cv::Scalar(70, 100, 130));
    out += noise;
    out.convertTo(out, CV_8UC3);
    const double unit = size.height / 480.0;
    for (int i = 0; i < 12; ++i) {
        const cv::Point c(rng.uniform(0, size.width), rng.uniform(0, size.height));
        const cv::Scalar colour(rng.uniform(20, 230), rng.uniform(20, 230), rng.uniform(20, 230));
        const int s = static_cast<int>(rng.uniform(10.0, 50.0) * unit);
        if (i % 3 == 0) {
            cv::circle(out, c, s, colour, cv::FILLED, cv::LINE_AA);
        } else if (i % 3 == 1) {
            cv::line(out, c, c + cv::Point(rng.uniform(-4 * s, 4 * s), rng.uniform(-s, s)), colour, std::max(2, s / 6), cv::LINE_AA);
        } else {
            cv::rectangle(out, cv::Rect(c.x, c.y, 2 * s, s), colour, cv::FILLED);
        }
    }
    return out;
}

cv::Matx33d rotationX(double a) { return {1, 0, 0, 0, std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a)}; }
cv::Matx33d rotationY(double a) { return {std::cos(a), 0, std::sin(a), 0, 1, 0, -std::sin(a), 0, std::cos(a)}; }
cv::Matx33d rotationZ(double a) { return {std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a), 0, 0, 0, 1}; }

// Line kernel of `length` pixels along `angle` (radians) for motion blur.
cv::Mat lineKernel(double length, double angle) {
    const int size = std::max(3, static_cast<int>(std::ceil(length)) | 1);
    cv::Mat k = cv::Mat::zeros(size, size, CV_32F);
    const cv::Point2d c(size / 2.0, size / 2.0), d(std::cos(angle) * length / 2, std::sin(angle) * length / 2);
    cv::line(k, c - d, c + d, cv::Scalar(1), 1, cv::LINE_AA);
    k /= std::max(1e-6, cv::sum(k)[0]);
    return k;
}

}  // namespace

std::array<cv::Point2d, 4> pageCorners(const cv::Matx33d& h, cv::Size s) {
    const cv::Vec3d in[4] = {{0, 0, 1}, {double(s.width), 0, 1}, {double(s.width), double(s.height), 1}, {0, double(s.height), 1}};
    std::array<cv::Point2d, 4> out;
    for (std::size_t i = 0; i < 4; ++i) {
        const cv::Vec3d p = h * in[i];
        out[i] = {p[0] / p[2], p[1] / p[2]};
    }
    return out;
}

double visibleShare(const std::array<cv::Point2d, 4>& corners, cv::Size frameSize) {
    std::vector<cv::Point2f> quad, frame = {{0, 0}, {float(frameSize.width), 0}, {float(frameSize.width), float(frameSize.height)}, {0, float(frameSize.height)}};
    for (const auto& c : corners) quad.emplace_back(static_cast<float>(c.x), static_cast<float>(c.y));
    const double area = std::abs(cv::contourArea(quad));
    if (area <= 0) return 0;
    std::vector<cv::Point2f> inside;
    const double common = cv::intersectConvexConvex(quad, frame, inside, true);
    return std::clamp(common / area, 0.0, 1.0);
}

void warpPage(const cv::Mat& page, const cv::Matx33d& homography, cv::Mat& frame) {
    const auto c = pageCorners(homography, page.size());
    std::vector<cv::Point2f> quad;
    for (const auto& p : c) quad.emplace_back(static_cast<float>(p.x), static_cast<float>(p.y));
    const cv::Rect roi = cv::boundingRect(quad) & cv::Rect(cv::Point(0, 0), frame.size());
    if (roi.empty()) return;
    const double linear = std::sqrt(std::abs(cv::contourArea(quad)) / page.size().area());
    // Shrink the page to a little above its size in the frame: bilinear warping of a far larger
    // image skips pixels and aliases, which no camera does.
    const double f = std::clamp(linear * 1.3, 0.05, 1.0);
    cv::Mat level = page;
    // By size, not by factor: given a factor, resize scales by exactly that factor whatever the
    // rounded size, and the page would not end where the mapping below puts its edges.
    if (f < 1) {
        const cv::Size size(std::max(1, static_cast<int>(std::lround(page.cols * f))), std::max(1, static_cast<int>(std::lround(page.rows * f))));
        cv::resize(page, level, size, 0, 0, cv::INTER_AREA);
    }
    const double fx = double(level.cols) / page.cols, fy = double(level.rows) / page.rows;
    // One pixel of border all round, so that the page reaches its edges; pixel j of the padded level
    // covers page coordinates [j - 1, j) / f: its centre is at (j - 0.5) / f. Into the ROI's corner.
    cv::Mat padded;
    cv::copyMakeBorder(level, padded, 1, 1, 1, 1, cv::BORDER_REPLICATE);
    const cv::Matx33d fromPadded(1 / fx, 0, -0.5 / fx, 0, 1 / fy, -0.5 / fy, 0, 0, 1);
    const cv::Matx33d toRoi(1, 0, -roi.x, 0, 1, -roi.y, 0, 0, 1);
    cv::Mat warped;
    cv::warpPerspective(padded, warped, toRoi * homography * fromPadded, roi.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    // The page's outline, anti-aliased at a sixteenth of a pixel: edge pixels take the share of them
    // the page covers, as a camera's would.
    cv::Mat mask = cv::Mat::zeros(roi.size(), CV_8U);
    constexpr int kShift = 4;
    std::vector<cv::Point> outline;
    for (const auto& p : c) {
        outline.emplace_back(static_cast<int>(std::lround((p.x - roi.x) * (1 << kShift))),
                             static_cast<int>(std::lround((p.y - roi.y) * (1 << kShift))));
    }
    cv::fillConvexPoly(mask, outline, cv::Scalar(255), cv::LINE_AA, kShift);
    cv::Mat target = frame(roi), alpha, alpha3, blended;
    mask.convertTo(alpha, CV_32F, 1.0 / 255);
    cv::merge(std::vector<cv::Mat>(static_cast<std::size_t>(frame.channels()), alpha), alpha3);
    cv::Mat wf, tf;
    warped.convertTo(wf, CV_32F);
    target.convertTo(tf, CV_32F);
    blended = tf + (wf - tf).mul(alpha3);
    blended.convertTo(target, frame.type());
}

SequenceRenderer::SequenceRenderer(const cv::Mat& page, SequenceCondition condition, cv::Size frameSize, int frames, std::uint64_t seed)
    : page_(page), condition_(std::move(condition)), frameSize_(frameSize), frames_(std::max(1, frames)), seed_(seed),
      background_(desk(frameSize, seed)) {}

int SequenceRenderer::stillFrames() const {
    if (condition_.stillOnly) return frames_;
    return std::max(3, static_cast<int>(std::lround(frames_ * condition_.stillShare)));
}

double SequenceRenderer::courseAt(int index) const {
    const int still = stillFrames();
    if (condition_.stillOnly || index < still) return 0;
    const int moving = kCourseFrames - static_cast<int>(std::lround(kCourseFrames * condition_.stillShare));
    return double(index - still) / std::max(1, moving);
}

cv::Matx33d SequenceRenderer::homographyAt(int index) const {
    const SequenceCondition& c = condition_;
    const double u = courseAt(index);
    const double W = frameSize_.width, H = frameSize_.height;
    const double focal = W / 2 / std::tan(radians(kFieldOfView) / 2);
    // The page in metres-like units: width 1, its image's aspect.
    const double pw = 1.0, ph = double(page_.rows) / page_.cols;
    const double fullHeight = std::min(H, W * ph / pw);
    const double z = focal * ph / (std::sqrt(c.scale) * fullHeight);

    const double wobble = std::sin(2 * kPi * u);
    double dx = c.drift * H * std::sin(2 * kPi * c.driftCycles * u);
    const double dy = c.drift * 0.6 * H * std::sin(2 * kPi * 1.5 * c.driftCycles * u);
    if (c.leaveAndReturn) {
        // Out to the right, a while fully out, back in, still at the end.
        const double out = W / 2 + focal * pw / z * 1.2;
        const double v = std::fmod(u, 1.0);
        const double share = v < 0.35 ? v / 0.35 : v < 0.55 ? 1.0 : v < 0.9 ? 1 - (v - 0.55) / 0.35 : 0.0;
        dx = out * share;
    }
    const double tilt = radians(c.tiltDeg + (c.stillOnly ? 0 : 3 * wobble));
    const double yaw = radians(c.stillOnly ? 0 : 4 * std::sin(2 * kPi * 0.7 * u));
    const double roll = radians(c.rollDeg + c.rollSweepDeg * u + (c.stillOnly ? 0 : 4 * std::sin(2 * kPi * 0.5 * u)));
    const cv::Matx33d r = rotationZ(roll) * rotationY(yaw) * rotationX(tilt);
    const cv::Vec3d t(dx * z / focal, dy * z / focal, z);
    return pageHomography(r, t, focal, W, H, pw, ph, page_.size());
}

cv::Matx33d pageHomography(const cv::Matx33d& r, const cv::Vec3d& t, double focal, double W, double H,
                           double printedWidth, double printedHeight, cv::Size pageSize) {
    const cv::Matx33d k(focal, 0, (W - 1) / 2, 0, focal, (H - 1) / 2, 0, 0, 1);
    // Page pixel (x, y) -> page point ((x/w - 0.5) pw, (y/h - 0.5) ph, 0) -> camera.
    const double sx = printedWidth / pageSize.width, sy = printedHeight / pageSize.height;
    const cv::Vec3d c0(r(0, 0), r(1, 0), r(2, 0)), c1(r(0, 1), r(1, 1), r(2, 1));
    const cv::Vec3d origin = t - c0 * (printedWidth / 2) - c1 * (printedHeight / 2);
    const cv::Matx33d m(c0[0] * sx, c1[0] * sy, origin[0], c0[1] * sx, c1[1] * sy, origin[1], c0[2] * sx, c1[2] * sy, origin[2]);
    const cv::Matx33d h = k * m;
    return h * (1.0 / h(2, 2));
}

SequenceFrame SequenceRenderer::render(int index) const {
    const SequenceCondition& c = condition_;
    SequenceFrame out;
    out.homography = homographyAt(index);
    out.corners = pageCorners(out.homography, page_.size());
    out.visibleShare = visibleShare(out.corners, frameSize_);
    out.still = index < stillFrames();
    cv::RNG rng(seed_ * 7919 + static_cast<std::uint64_t>(index) * 104729 + 1);
    const double u = courseAt(index);

    cv::Mat frame = background_.clone();
    warpPage(page_, out.homography, frame);
    const auto toFrame = [&](double x, double y) {
        const cv::Vec3d p = out.homography * cv::Vec3d(x, y, 1);
        return cv::Point2d(p[0] / p[2], p[1] / p[2]);
    };
    if (c.occlusion) {
        // A band across the page covering 30% of it, sweeping down and back up (a hand, a ruler).
        const double bandH = 0.3 * page_.rows;
        const double top = (page_.rows - bandH) * (0.5 - 0.5 * std::cos(2 * kPi * u));
        const std::vector<cv::Point> band = {toFrame(0, top), toFrame(page_.cols, top), toFrame(page_.cols, top + bandH), toFrame(0, top + bandH)};
        cv::fillConvexPoly(frame, band, cv::Scalar(120, 150, 205), cv::LINE_AA);
    }
    cv::Mat f;
    frame.convertTo(f, CV_32FC3);
    if (c.lighting) {
        // Brightness swinging between dim and bright, and a gradient across the frame (a lamp aside).
        const double gain = 0.85 + 0.45 * std::sin(2 * kPi * 1.5 * u);
        cv::Mat row(1, frameSize_.width, CV_32FC3);
        for (int x = 0; x < frameSize_.width; ++x) {
            const float g = static_cast<float>(gain * (1 + 0.35 * (double(x) / frameSize_.width - 0.5) * std::cos(2 * kPi * u)));
            row.at<cv::Vec3f>(0, x) = {g, g, g};
        }
        cv::Mat gainMap;
        cv::repeat(row, frameSize_.height, 1, gainMap);
        cv::multiply(f, gainMap, f);
    }
    if (c.glare) {
        // A highlight a fifth of the page wide crossing it diagonally, saturated at its heart.
        const cv::Point2d centre = toFrame(page_.cols * (0.15 + 0.7 * u), page_.rows * (0.2 + 0.6 * u));
        const double radius = cv::norm(toFrame(page_.cols * 0.2, 0) - toFrame(0, 0));
        cv::Mat blob = cv::Mat::zeros(frameSize_, CV_32F);
        cv::circle(blob, centre, std::max(1, static_cast<int>(radius)), cv::Scalar(1), cv::FILLED, cv::LINE_AA);
        cv::GaussianBlur(blob, blob, cv::Size(), std::max(1.0, radius / 2));
        cv::Mat blob3;
        cv::merge(std::vector<cv::Mat>{blob, blob, blob}, blob3);
        f += blob3 * 600.0;
    }
    if (c.motionBlur && index > 0) {
        // The exposure smears the page along its motion since the previous frame.
        const auto before = pageCorners(homographyAt(index - 1), page_.size());
        cv::Point2d motion(0, 0);
        for (std::size_t i = 0; i < 4; ++i) motion += (out.corners[i] - before[i]) * 0.25;
        const double length = std::max(6.0 * frameSize_.height / 480, cv::norm(motion) * 0.8);
        cv::filter2D(f, f, -1, lineKernel(length, std::atan2(motion.y, motion.x)));
    }
    if (c.noiseSigma > 0) {
        cv::Mat noise(frameSize_, CV_32FC3);
        rng.fill(noise, cv::RNG::NORMAL, cv::Scalar::all(0), cv::Scalar::all(c.noiseSigma));
        f += noise;
    }
    f.convertTo(out.image, CV_8UC3);
    return out;
}

}  // namespace arbook
