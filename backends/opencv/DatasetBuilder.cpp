#include "backends/opencv/DatasetBuilder.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "backends/opencv/DatasetError.h"
#include "backends/opencv/OrbFeatures.h"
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
        Features f = extractFeatures(gray, kTargetFeatures);
        refineKeypoints(gray, f.keypoints);
        DatasetTarget t;
        t.name = page.name;
        t.width = page.width;
        t.image = page.image;
        t.imageSize = gray.size();
        t.rating = rateTrackability(t.imageSize, f.keypoints, f.descriptors).score;
        t.keypoints = std::move(f.keypoints);
        t.descriptors = f.descriptors.empty() ? cv::Mat(0, kDescriptorBytes, CV_8U) : f.descriptors;
        report.ratings.push_back(t.rating);
        if (t.rating < warnBelow) {
            report.warnings.push_back("page \"" + t.name + "\" rates " + std::to_string(t.rating) +
                                      "/100 for tracking (below " + std::to_string(warnBelow) +
                                      "): add texture, contrast or detail spread over the page");
        }
        targets.push_back(std::move(t));
        if (progress) progress(i + 1, pages.size());
    }
    report.dataset = TargetDataset(std::move(targets));
    if (!base.empty()) report.dataset.save(base);
    return report;
}

}  // namespace arbook
