#include "backends/opencv/DatasetBuilder.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "backends/opencv/DatasetError.h"
#include "backends/opencv/OrbFeatures.h"
#include "backends/opencv/PageAligner.h"
#include "backends/opencv/Trackability.h"

namespace arbook {

namespace {

// Keypoints to sub-pixel positions: recognition fits homographies to them, and a whole-pixel page
// side would put that error into every pose.
void refineKeypoints(const cv::Mat& gray, std::vector<cv::KeyPoint>& keypoints) {
    if (keypoints.empty()) return;
    std::vector<cv::Point2f> pts;
    for (const auto& k : keypoints) pts.push_back(k.pt);
    cv::cornerSubPix(gray, pts, cv::Size(3, 3), cv::Size(-1, -1),
                     cv::TermCriteria(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 10, 0.05));
    const cv::Rect2f inside(0, 0, static_cast<float>(gray.cols), static_cast<float>(gray.rows));
    for (std::size_t i = 0; i < pts.size(); ++i) {
        // A point the refinement moved far is no corner; it keeps its detected place.
        if (inside.contains(pts[i]) && cv::norm(pts[i] - keypoints[i].pt) < 2.0f) keypoints[i].pt = pts[i];
    }
}

// Views of the page tilted away from the camera about its horizontal axis, degrees. ORB is not affine
// invariant: beyond about 45 degrees the squeezed page's descriptors no longer match the upright
// page's, so the dataset also holds features taken from views squeezed like that (a cost in dataset
// size, none in frame time).
constexpr double kTiltViews[] = {50, 65};
// Features kept from each tilted view.
constexpr int kTiltViewFeatures = 250;

// What a page is assumed to lie on where its features' patches reach past its edge: something darker
// than paper and lighter than ink (a desk, a table, a hand). On a page seen small, most features lie
// near its edge, and their descriptors depend on what is around it.
constexpr int kSurroundGrey = 80;

// The features of `view`, a picture of the whole page `page` scaled to the view's size (squeezed or
// shrunk), with their positions back on the page, pixel centre to pixel centre: pixel x of the view is
// centred on (x + 0.5) * back - 0.5. With `pad` > 0, a border of kSurroundGrey that wide is put around
// the view first (ORB takes no feature near an image's border, and on a small view that border is much
// of the page), and features are kept on the page only.
Features viewFeatures(const cv::Mat& view, cv::Size page, int features, int levels, int pad) {
    cv::Mat padded = view;
    cv::Mat mask;
    if (pad > 0) {
        cv::copyMakeBorder(view, padded, pad, pad, pad, pad, cv::BORDER_CONSTANT, cv::Scalar(kSurroundGrey));
        mask = cv::Mat::zeros(padded.size(), CV_8U);
        mask(cv::Rect(pad, pad, view.cols, view.rows)).setTo(255);
    }
    FeatureOptions options;
    options.levels = levels;
    options.mask = mask.empty() ? nullptr : &mask;
    Features f = extractFeatures(padded, features, options);
    refineKeypoints(padded, f.keypoints);
    const float backX = static_cast<float>(page.width) / static_cast<float>(view.cols);
    const float backY = static_cast<float>(page.height) / static_cast<float>(view.rows);
    const cv::Point2f last(static_cast<float>(page.width) - 0.5f, static_cast<float>(page.height) - 0.5f);
    for (cv::KeyPoint& k : f.keypoints) {
        const float x = (k.pt.x - static_cast<float>(pad) + 0.5f) * backX - 0.5f;
        const float y = (k.pt.y - static_cast<float>(pad) + 0.5f) * backY - 0.5f;
        k.pt = cv::Point2f(std::clamp(x, 0.0f, last.x), std::clamp(y, 0.0f, last.y));
    }
    return f;
}

// The features of `gray` seen tilted by `degrees`, with their positions back on the upright page.
Features tiltedViewFeatures(const cv::Mat& gray, double degrees) {
    const double squeeze = std::cos(degrees * CV_PI / 180);
    cv::Mat view;
    cv::resize(gray, view, cv::Size(gray.cols, std::max(1, static_cast<int>(std::lround(gray.rows * squeeze)))), 0, 0, cv::INTER_AREA);
    return viewFeatures(view, gray.size(), kTiltViewFeatures, FeatureOptions{}.levels, 0);
}

// Views of the page seen far away: its longer side shrunk to these many pixels (the page image's own
// pyramid ends at about 143), features kept from each. A page a fifth or less of the frame high is
// that small in the frame, and the few features of the page image's coarsest levels were too few to
// recognise it. Each is taken from the page shrunk as a camera sees it (pixels averaged), on a
// surround so that features near the edge are kept and described as they are seen.
constexpr int kFarViewSides[] = {143, 118, 98, 80};
constexpr int kFarViewFeatures = 120;
constexpr int kFarViewLevels = 2;
constexpr int kFarViewPad = 24;

Features farViewFeatures(const cv::Mat& gray, int side) {
    const double s = static_cast<double>(side) / std::max(gray.cols, gray.rows);
    cv::Mat view;
    cv::resize(gray, view, cv::Size(std::max(1, static_cast<int>(std::lround(gray.cols * s))), std::max(1, static_cast<int>(std::lround(gray.rows * s)))),
               0, 0, cv::INTER_AREA);
    return viewFeatures(view, gray.size(), kFarViewFeatures, kFarViewLevels, kFarViewPad);
}

// The page picture kept for alignment: the page at PageAligner::kPictureSide on its longer side.
cv::Size pictureSize(cv::Size page) {
    const double s = static_cast<double>(PageAligner::kPictureSide) / std::max(page.width, page.height);
    return {std::max(1, static_cast<int>(std::lround(page.width * s))), std::max(1, static_cast<int>(std::lround(page.height * s)))};
}

}  // namespace

cv::Mat normalisePageImage(const cv::Mat& image) {
    cv::Mat gray = toGray(image);
    const double scale = static_cast<double>(kTargetImageSide) / std::max(gray.cols, gray.rows);
    cv::Mat out;
    cv::resize(gray, out, cv::Size(), scale, scale, scale < 1 ? cv::INTER_AREA : cv::INTER_LINEAR);
    return out;
}

DatasetBuildReport buildDataset(const std::vector<DatasetPage>& pages, const std::string& base,
                                const std::function<void(std::size_t, std::size_t)>& progress, int warnBelow) {
    std::vector<DatasetTarget> targets;
    DatasetBuildReport report;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const DatasetPage& page = pages[i];
        cv::Mat pixels = page.pixels.empty() ? cv::imread(page.image, cv::IMREAD_GRAYSCALE) : page.pixels;
        if (pixels.empty()) throw DatasetError(page.image, "cannot be read as an image");
        const cv::Mat gray = normalisePageImage(pixels);
        // Features on every pyramid level: a page is seen at every size from filling the frame to a
        // small part of it, and the strongest features overall all come from the finest levels.
        FeatureOptions options;
        options.everyLevel = true;
        Features f = extractFeatures(gray, kTargetFeatures, options);
        refineKeypoints(gray, f.keypoints);
        DatasetTarget t;
        t.name = page.name;
        t.width = page.width;
        t.image = page.image;
        t.imageSize = gray.size();
        const TrackabilityRating rating =
            rateTrackability(t.imageSize, f.keypoints, f.descriptors, seenAgain(gray, f.keypoints, f.descriptors));
        t.rating = rating.score;
        // The rating is the upright page's: the other views add no detail the page does not have.
        std::vector<Features> views;
        for (double tilt : kTiltViews) views.push_back(tiltedViewFeatures(gray, tilt));
        for (int side : kFarViewSides) views.push_back(farViewFeatures(gray, side));
        for (const Features& v : views) {
            if (v.descriptors.empty()) continue;
            f.keypoints.insert(f.keypoints.end(), v.keypoints.begin(), v.keypoints.end());
            if (f.descriptors.empty()) {
                f.descriptors = v.descriptors.clone();
            } else {
                cv::vconcat(f.descriptors, v.descriptors, f.descriptors);
            }
        }
        cv::resize(gray, t.picture, pictureSize(gray.size()), 0, 0, cv::INTER_AREA);
        t.keypoints = std::move(f.keypoints);
        t.descriptors = f.descriptors.empty() ? cv::Mat(0, kDescriptorBytes, CV_8U) : f.descriptors;
        report.ratings.push_back(t.rating);
        report.parts.push_back(rating);
        if (t.rating < warnBelow) {
            report.warnings.push_back("page \"" + t.name + "\" rates " + std::to_string(t.rating) +
                                      "/100 for tracking (below " + std::to_string(warnBelow) +
                                      "): add texture, contrast or detail spread over the page");
        }
        if (repetitive(rating)) {
            report.warnings.push_back("page \"" + t.name + "\" repeats itself: only " +
                                      std::to_string(static_cast<int>(std::lround(100 * rating.distinct))) +
                                      "% of its features are unlike the others (repetition, as of a checkerboard, grid or "
                                      "table, is mistaken for itself): add detail that differs across the page");
        }
        targets.push_back(std::move(t));
        if (progress) progress(i + 1, pages.size());
    }
    report.dataset = TargetDataset(std::move(targets));
    if (!base.empty()) report.dataset.save(base);
    return report;
}

}  // namespace arbook
