#include "tools/camera/CameraVideo.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

namespace arbook::tools {

namespace {

constexpr double kPi = 3.14159265358979323846;

// 0 at a, 1 at b, eased in and out, clamped outside.
double ease(double t, double a, double b) {
    const double u = std::clamp((t - a) / (b - a), 0.0, 1.0);
    return u * u * (3 - 2 * u);
}

double lerp(double a, double b, double u) { return a + (b - a) * u; }

// Segment ends, seconds. page12: in from the right near the camera, held, tilted, backed away until
// it is a fifth of the picture high, held there, out to the left. A pause. page71: in from the top
// far away, held, brought nearer, out at the bottom. page20 and page75 together from the sides.
constexpr double kFirstIn = 1.0, kFirstHeld = 2.5, kTiltStart = 4.0, kTiltEnd = 6.0, kFarStart = 6.0, kFarHeld = 8.5;
constexpr double kFirstLeave = 10.0, kFirstGone = 11.0;
constexpr double kSecondIn = 12.5, kSecondHeld = 13.5, kNearStart = 15.0, kNearHeld = 16.5, kSecondGone = 17.5;
constexpr double kPairIn = 17.5, kPairHeld = 19.0, kPairLeave = 21.5, kPairGone = 23.0, kPairLag = 0.8, kEnd = 24.0;

// Distances (metres) at which a page 0.21 m wide, 0.28 m high fills about 72%, 50%, 72% and 20% of
// the height of a 1280x720 picture with a 60 degree view across.
constexpr double kNear = 0.6, kMiddle = 0.86, kPair = 0.6, kFar = 2.15;

}  // namespace

int scriptedFrameCount(const CameraVideoSettings& settings) { return static_cast<int>(std::lround(kEnd * settings.fps)); }

std::vector<PagePlacement> placementsAt(int index, const CameraVideoSettings& settings, int pageCount) {
    const double t = index / settings.fps;
    const int n = std::max(1, pageCount);
    std::vector<PagePlacement> out;
    // A hand holding a page is never quite still: a small, slow sway (in proportion to the distance).
    const double sway = 0.002 * std::sin(t * 2.3);
    if (t >= kFirstIn && t < kFirstGone) {
        const double far = ease(t, kFarStart, kFarHeld);
        const double z = lerp(kNear, kFar, far);
        PagePlacement p{0, {0, 0, z}, 0, 0};
        // Off the right edge at the start, off the left at the end, wherever it is then.
        const double edge = 0.75 * z;
        p.centre[0] = lerp(edge, 0, ease(t, kFirstIn, kFirstHeld)) + lerp(0, -0.35 * z, far) -
                      lerp(0, 0.75 * z, ease(t, kFirstLeave, kFirstGone)) + sway * z / kNear;
        p.centre[1] = lerp(0, -0.12 * z, far);
        const double tilt = std::sin(kPi * ease(t, kTiltStart, kTiltEnd));
        p.tiltDegrees = 40 * tilt;
        p.turnDegrees = 15 * tilt;
        out.push_back(p);
    }
    if (t >= kSecondIn && t < kSecondGone) {
        const double z = lerp(kFar, kMiddle, ease(t, kNearStart, kNearHeld));
        PagePlacement p{1 % n, {0.15 * z + sway * z / kNear, 0, z}, 0, 0};
        p.centre[1] = lerp(-0.45 * z, 0, ease(t, kSecondIn, kSecondHeld)) + lerp(0, 0.7 * z, ease(t, kNearHeld, kSecondGone));
        out.push_back(p);
    }
    if (t >= kPairIn && t < kPairGone) {
        // The second page follows the first in by a moment, and goes first.
        const double in = ease(t, kPairIn, kPairHeld), outward = ease(t, kPairLeave, kPairGone);
        const double laterIn = ease(t, kPairIn + kPairLag, kPairHeld + kPairLag), earlierOut = ease(t, kPairLeave - kPairLag, kPairGone - kPairLag);
        out.push_back({2 % n, {lerp(-0.6, -0.125, in) - 0.45 * outward + sway, 0.0, kPair}, 0, -5});
        out.push_back({3 % n, {lerp(0.6, 0.125, laterIn) + 0.45 * earlierOut - sway, 0.0, kPair}, 0, 5});
    }
    return out;
}

cv::Mat drawDesk(const CameraVideoSettings& settings) {
    // Wood-like: a warm base with slow grain stripes and fine blurred noise; few sharp features, so
    // that the pages, not the desk, are what the tracker finds.
    cv::Mat desk(settings.frame, CV_8UC3);
    cv::RNG rng(settings.seed);
    for (int y = 0; y < desk.rows; ++y) {
        for (int x = 0; x < desk.cols; ++x) {
            const double grain = 0.5 + 0.5 * std::sin(x * 0.05 + 3 * std::sin(y * 0.013) + 0.8 * std::sin(x * 0.011));
            desk.at<cv::Vec3b>(y, x) = cv::Vec3b(static_cast<uchar>(60 + 25 * grain), static_cast<uchar>(95 + 30 * grain),
                                                 static_cast<uchar>(135 + 35 * grain));
        }
    }
    cv::Mat noise(settings.frame, CV_8UC3);
    rng.fill(noise, cv::RNG::NORMAL, cv::Scalar::all(0), cv::Scalar::all(6));
    cv::GaussianBlur(noise, noise, cv::Size(5, 5), 1.5);
    desk += noise;
    return desk;
}

std::vector<cv::Point2f> projectedCorners(cv::Size pageSize, const PagePlacement& placement, const CameraVideoSettings& settings) {
    const double f = settings.frame.width / 2.0 / std::tan(settings.horizontalFov * kPi / 360);
    const double cx = settings.frame.width / 2.0, cy = settings.frame.height / 2.0;
    const double w = settings.pageWidth, h = settings.pageWidth * pageSize.height / pageSize.width;
    const double a = placement.turnDegrees * kPi / 180, b = placement.tiltDegrees * kPi / 180;
    std::vector<cv::Point2f> corners;
    for (const cv::Point2d c : {cv::Point2d(-w / 2, -h / 2), cv::Point2d(w / 2, -h / 2), cv::Point2d(w / 2, h / 2), cv::Point2d(-w / 2, h / 2)}) {
        // Turn in the page plane, then tilt about the page's horizontal axis.
        const double x = c.x * std::cos(a) - c.y * std::sin(a), y0 = c.x * std::sin(a) + c.y * std::cos(a);
        const double y = y0 * std::cos(b), z = y0 * std::sin(b);
        const cv::Vec3d p = placement.centre + cv::Vec3d(x, y, z);
        if (p[2] <= 0.01) return {};
        corners.emplace_back(static_cast<float>(cx + f * p[0] / p[2]), static_cast<float>(cy + f * p[1] / p[2]));
    }
    return corners;
}

cv::Mat drawFrame(const cv::Mat& desk, const std::vector<cv::Mat>& pages, const std::vector<PagePlacement>& placements,
                  const CameraVideoSettings& settings, unsigned noiseSeed) {
    cv::Mat frame = desk.clone();
    for (const PagePlacement& placement : placements) {
        const cv::Mat& page = pages.at(static_cast<std::size_t>(placement.page));
        const std::vector<cv::Point2f> to = projectedCorners(page.size(), placement, settings);
        if (to.size() != 4) continue;
        // The page shrunk first to a little above its size in the frame: warping a far larger picture
        // skips pixels and aliases, which no camera does.
        const double shown = std::sqrt(std::abs(cv::contourArea(to)) / page.size().area());
        const double f = std::clamp(shown * 1.3, 0.05, 1.0);
        cv::Mat level = page;
        if (f < 1) {
            cv::resize(page, level, cv::Size(std::max(1, static_cast<int>(std::lround(page.cols * f))),
                                             std::max(1, static_cast<int>(std::lround(page.rows * f)))),
                       0, 0, cv::INTER_AREA);
        }
        const std::vector<cv::Point2f> fromLevel{{0, 0}, {static_cast<float>(level.cols), 0},
                                                 {static_cast<float>(level.cols), static_cast<float>(level.rows)},
                                                 {0, static_cast<float>(level.rows)}};
        const cv::Mat h = cv::getPerspectiveTransform(fromLevel, to);
        cv::Mat warped, mask;
        cv::warpPerspective(level, warped, h, frame.size(), cv::INTER_LINEAR);
        cv::warpPerspective(cv::Mat(level.size(), CV_8U, cv::Scalar(255)), mask, h, frame.size(), cv::INTER_LINEAR);
        // A soft shadow under the page, then the page itself.
        cv::Mat shadow;
        cv::GaussianBlur(mask, shadow, cv::Size(15, 15), 5);
        cv::Mat darker;
        cv::addWeighted(frame, 0.6, cv::Mat::zeros(frame.size(), frame.type()), 0.4, 0, darker);
        darker.copyTo(frame, shadow > 40);
        warped.copyTo(frame, mask > 127);
    }
    cv::Mat noise(frame.size(), CV_16SC3);
    cv::RNG rng(noiseSeed);
    rng.fill(noise, cv::RNG::NORMAL, cv::Scalar::all(0), cv::Scalar::all(1));
    cv::Mat wide;
    frame.convertTo(wide, CV_16SC3);
    wide += noise;
    wide.convertTo(frame, CV_8UC3);
    return frame;
}

}  // namespace arbook::tools
