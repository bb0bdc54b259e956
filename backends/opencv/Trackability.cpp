#include "backends/opencv/Trackability.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

#include "backends/opencv/OrbFeatures.h"

namespace arbook {

namespace {
constexpr int kCoverageGrid = 6;
constexpr double kDistinctBits = 40;  // nearest-neighbour Hamming distance that tells features apart
}  // namespace

TrackabilityRating rateTrackability(cv::Size imageSize, const std::vector<cv::KeyPoint>& keypoints, const cv::Mat& descriptors,
                                    double seen) {
    TrackabilityRating r;
    r.seen = std::clamp(seen, 0.0, 1.0);
    if (keypoints.empty() || imageSize.width <= 0 || imageSize.height <= 0) return r;
    r.count = std::min(1.0, static_cast<double>(keypoints.size()) / kTrackabilityGoodCount);
    std::vector<int> cells(kCoverageGrid * kCoverageGrid, 0);
    for (const auto& k : keypoints) {
        const int cx = std::clamp(static_cast<int>(k.pt.x * kCoverageGrid / static_cast<float>(imageSize.width)), 0, kCoverageGrid - 1);
        const int cy = std::clamp(static_cast<int>(k.pt.y * kCoverageGrid / static_cast<float>(imageSize.height)), 0, kCoverageGrid - 1);
        ++cells[static_cast<std::size_t>(cy * kCoverageGrid + cx)];
    }
    // A cell counts when it holds a fair share of features: one stray corner does not make a region trackable.
    const int fair = std::max(1, static_cast<int>(keypoints.size()) / (kCoverageGrid * kCoverageGrid * 4));
    r.spread = static_cast<double>(std::count_if(cells.begin(), cells.end(), [&](int c) { return c >= fair; })) / (kCoverageGrid * kCoverageGrid);
    if (descriptors.rows >= 2) {
        int distinct = 0;
        for (int i = 0; i < descriptors.rows; ++i) {
            int nearest = 1 << 30;
            for (int j = 0; j < descriptors.rows; ++j) {
                if (j != i) nearest = std::min(nearest, static_cast<int>(cv::norm(descriptors.row(i), descriptors.row(j), cv::NORM_HAMMING)));
            }
            if (nearest >= kDistinctBits) ++distinct;
        }
        r.distinct = static_cast<double>(distinct) / descriptors.rows;
    }
    // Many features spread evenly say little when they all look alike: repetition scales the whole
    // score down (by up to 60% for a page whose features are all alike), not only its quarter of it.
    const double repetition = std::min(1.0, 0.4 + r.distinct);
    // The views say most: they are what recognising the page asks for. The features' count, spread
    // and distinctiveness say what the few views tried do not (other sizes, parts of the page).
    r.score = static_cast<int>(std::lround(100 * (0.40 * r.seen + 0.25 * r.count + 0.20 * r.spread + 0.15 * r.distinct) * repetition));
    return r;
}

double seenAgain(const cv::Mat& gray, const std::vector<cv::KeyPoint>& keypoints, const cv::Mat& descriptors) {
    if (gray.empty() || keypoints.empty() || descriptors.rows != static_cast<int>(keypoints.size())) return 0;
    struct View {
        double height;  // of the page in the 640x480 view, pixels
        double turnDeg, tiltDeg;
        double blurPx;  // length of a horizontal motion smear
        double gain;    // brightness
    };
    // Small and tilted; turned and smeared; large and dim.
    const View views[] = {{150, 10, 35, 0, 1.0}, {280, 25, 15, 7, 1.0}, {430, -5, 10, 0, 0.5}};
    const cv::Size frame(640, 480);
    cv::RNG rng(12345);
    double sum = 0;
    for (const View& v : views) {
        // The page's homography into the view: centred, scaled, turned, then tilted about its
        // horizontal axis by a pinhole camera of the frame's width as focal length.
        const double s = v.height / gray.rows, a = v.turnDeg * CV_PI / 180, t = v.tiltDeg * CV_PI / 180, f = frame.width;
        const cv::Matx33d toCentre(1, 0, -gray.cols / 2.0, 0, 1, -gray.rows / 2.0, 0, 0, 1);
        const cv::Matx33d turn(s * std::cos(a), -s * std::sin(a), 0, s * std::sin(a), s * std::cos(a), 0, 0, 0, 1);
        const cv::Matx33d tilt(1, 0, 0, 0, std::cos(t), 0, 0, std::sin(t) / f, 1);
        const cv::Matx33d toFrame(1, 0, frame.width / 2.0, 0, 1, frame.height / 2.0, 0, 0, 1);
        const cv::Matx33d h = toFrame * tilt * turn * toCentre;
        // Shrunk first, so that the warp does not alias: the page as small as the view makes it.
        cv::Mat small;
        const double shrink = std::min(1.0, s);
        cv::resize(gray, small, cv::Size(), shrink, shrink, cv::INTER_AREA);
        const double sx = static_cast<double>(small.cols) / gray.cols, sy = static_cast<double>(small.rows) / gray.rows;
        const cv::Matx33d fromSmall(1 / sx, 0, 0.5 / sx - 0.5, 0, 1 / sy, 0.5 / sy - 0.5, 0, 0, 1);
        cv::Mat view(frame, CV_8U, cv::Scalar(110));
        cv::warpPerspective(small, view, cv::Mat(h * fromSmall), frame, cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);
        if (v.blurPx > 1) cv::blur(view, view, cv::Size(static_cast<int>(v.blurPx), 1));
        cv::Mat noisy;
        view.convertTo(noisy, CV_16S, v.gain);
        cv::Mat noise(frame, CV_16S);
        rng.fill(noise, cv::RNG::NORMAL, 0, 3);
        noisy += noise;
        noisy.convertTo(view, CV_8U);
        FeatureOptions options;
        options.levels = 4;
        const Features seen = extractFeatures(view, 600, options);
        if (seen.descriptors.empty()) continue;
        std::vector<std::vector<cv::DMatch>> knn;
        cv::BFMatcher(cv::NORM_HAMMING).knnMatch(seen.descriptors, descriptors, knn, 2);
        std::vector<cv::Point2f> page, truth;
        std::vector<cv::Point2f> at;
        for (const auto& m : knn) {
            if (m.size() < 2 || m[0].distance > 64 || m[0].distance >= 0.8f * m[1].distance) continue;
            page.push_back(keypoints[static_cast<std::size_t>(m[0].trainIdx)].pt);
            at.push_back(seen.keypoints[static_cast<std::size_t>(m[0].queryIdx)].pt);
        }
        if (page.empty()) continue;
        cv::perspectiveTransform(page, truth, cv::Mat(h));
        int right = 0;
        for (std::size_t k = 0; k < page.size(); ++k) right += cv::norm(truth[k] - at[k]) <= 4.0 ? 1 : 0;
        sum += std::min(1.0, static_cast<double>(right) / kTrackabilitySeenCount);
    }
    return sum / static_cast<double>(std::size(views));
}

}  // namespace arbook
