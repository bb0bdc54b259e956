/*
 * Gives both trackers one attempt at finding a flat object from one picture in another. For each
 * pair the first picture becomes a one-page dataset for our analyzer and, after normalisation, the
 * baseline's page; the second goes to both as a single frame. Where a homography is on file, the
 * first picture's outline is mapped through it and both answers are measured against that.
 */
#include "bench/tracker/RealPairs.h"

#include <filesystem>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include "backends/opencv/DatasetBuilder.h"
#include "backends/opencv/FrameAnalyzer.h"
#include "bench/tracker/BaselineTracker.h"
#include "bench/tracker/SequenceRenderer.h"
#include "bench/tracker/TrackerMetrics.h"

namespace arbook {
namespace {

struct PairFiles {
    const char* name;
    const char* page;
    const char* frame;
    const char* truth;  // OpenCV storage with the 3x3 homography from page to frame; nullptr: none
};

constexpr PairFiles kPairs[] = {
    {"box in box_in_scene", "box.png", "box_in_scene.png", nullptr},
    {"graf1 to graf3", "graf1.png", "graf3.png", "H1to3p.xml"},
    {"leuvenA to leuvenB", "leuvenA.jpg", "leuvenB.jpg", nullptr},
    {"aero1 to aero3", "aero1.jpg", "aero3.jpg", nullptr},
};

// The first matrix stored in `file` (H1to3p.xml holds one, under the name "H13").
cv::Matx33d readHomography(const std::string& file, bool& ok) {
    // Set to true only once a 3x3 matrix has been read, so an unopened file, one without such a
    // matrix and a parsing exception all end as a failed read.
    ok = false;
    cv::FileStorage fs;
    try {
        if (!fs.open(file, cv::FileStorage::READ)) return {};
        for (const cv::FileNode& node : fs.root()) {
            cv::Mat m;
            node >> m;
            if (m.rows == 3 && m.cols == 3) {
                m.convertTo(m, CV_64F);
                ok = true;
                return cv::Matx33d(m);
            }
        }
    } catch (const cv::Exception&) {
    }
    return {};
}

// The picture's outer corners (pixel centres at whole numbers) through `h`.
std::array<cv::Point2d, 4> outline(const cv::Matx33d& h, cv::Size size) {
    // With pixel centres at whole numbers, a picture 640 wide reaches from -0.5 to 639.5, which is
    // its full 640 pixels.
    const cv::Point2d in[4] = {{-0.5, -0.5}, {size.width - 0.5, -0.5}, {size.width - 0.5, size.height - 0.5}, {-0.5, size.height - 0.5}};
    std::array<cv::Point2d, 4> out;
    for (std::size_t i = 0; i < 4; ++i) {
        const cv::Vec3d p = h * cv::Vec3d(in[i].x, in[i].y, 1);
        // The homography gives homogeneous coordinates, so the third has to be divided out.
        out[i] = {p[0] / p[2], p[1] / p[2]};
    }
    return out;
}

}  // namespace

std::vector<RealPairResult> runRealPairs(const std::string& dataDir) {
    std::vector<RealPairResult> out;
    for (const PairFiles& p : kPairs) {
        RealPairResult r;
        r.name = p.name;
        const auto path = [&](const char* f) { return (std::filesystem::path(dataDir) / f).string(); };
        const cv::Mat page = cv::imread(path(p.page), cv::IMREAD_COLOR), frame = cv::imread(path(p.frame), cv::IMREAD_COLOR);
        cv::Matx33d truth;
        // A pair without a truth file must not count as unavailable, so this starts true for it.
        bool truthOk = p.truth == nullptr;
        if (p.truth) truth = readHomography(path(p.truth), truthOk);
        r.available = !page.empty() && !frame.empty() && truthOk;
        r.hasTruth = p.truth != nullptr;
        if (!r.available) {
            out.push_back(r);
            continue;
        }
        const auto dataset = std::make_shared<const TargetDataset>(buildDataset({{"page", 0.2, p.page, page}}, "").dataset);
        // A fresh analyzer: the frame is a recognition from nothing.
        FrameAnalyzer analyzer(dataset, SequenceRenderer::kFieldOfView);
        analyzer.process(frame, {true});
        const TargetView& view = analyzer.views()[0];
        r.found = view.pose.has_value();
        const BaselineTracker baseline(std::vector<cv::Mat>{normalisePageImage(page)});
        const auto located = baseline.locate(frame)[0];
        r.baselineFound = located.has_value();
        if (r.hasTruth) {
            const auto corners = outline(truth, page.size());
            // Errors stay unset when nothing was found or there is no truth, which keeps that
            // apart from an error of zero.
            if (r.found) r.cornerError = cornerError(view.pose->corners, corners);
            if (r.baselineFound) r.baselineCornerError = cornerError(*located, corners);
        }
        out.push_back(r);
    }
    return out;
}

}  // namespace arbook
