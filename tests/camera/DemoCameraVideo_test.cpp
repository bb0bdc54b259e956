// The demo book's camera video against the path that drew it (tools/camera): the tracker finds every
// page the video shows, near and far, while it is in view, and says nothing of pages not in it.

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/videoio.hpp>

#include "backends/opencv/FrameAnalyzer.h"
#include "backends/opencv/TargetDataset.h"
#include "tools/camera/CameraVideo.h"

namespace arbook {
namespace {

const std::filesystem::path kBook = std::filesystem::path(ARBOOK_SOURCE_DIR) / "books/demo";
// The pages the video shows, in the order tools/make-demo-tracker-data.sh gives them to the tool.
const std::vector<std::string> kShown = {"page12", "page71", "page20", "page75"};

double meanDistance(const std::array<cv::Point2d, 4>& a, const std::vector<cv::Point2f>& b) {
    double sum = 0;
    for (std::size_t i = 0; i < 4; ++i) sum += cv::norm(a[i] - cv::Point2d(b[i]));
    return sum / 4;
}

bool inside(const std::vector<cv::Point2f>& corners, cv::Size frame) {
    for (const auto& c : corners) {
        if (c.x < 0 || c.y < 0 || c.x > frame.width || c.y > frame.height) return false;
    }
    return !corners.empty();
}

TEST(DemoCameraVideoTest, EveryPageShownIsFoundWhereItIsNearAndFar) {
    std::vector<DatasetTarget> targets;
    for (const char* base : {"TrackerData/Book1", "TrackerData/Book2"}) {
        const TargetDataset d = TargetDataset::load((kBook / base).string());
        targets.insert(targets.end(), d.targets().begin(), d.targets().end());
    }
    const auto dataset = std::make_shared<const TargetDataset>(targets);
    std::map<std::string, std::size_t> index;
    for (std::size_t i = 0; i < targets.size(); ++i) index[targets[i].name] = i;
    std::vector<cv::Size> shownSizes;
    for (const std::string& name : kShown) {
        shownSizes.push_back(cv::imread((kBook / "pages/targets" / (name + ".png")).string()).size());
        ASSERT_GT(shownSizes.back().area(), 0) << name;
    }

    cv::VideoCapture video((kBook / "media/camera/demo-camera.mp4").string(), cv::CAP_FFMPEG);
    ASSERT_TRUE(video.isOpened());
    const tools::CameraVideoSettings settings;
    EXPECT_EQ(video.get(cv::CAP_PROP_FRAME_WIDTH), settings.frame.width);
    EXPECT_EQ(video.get(cv::CAP_PROP_FRAME_HEIGHT), settings.frame.height);
    EXPECT_EQ(video.get(cv::CAP_PROP_FPS), settings.fps);
    FrameAnalyzer analyzer(dataset, settings.horizontalFov);
    const std::vector<bool> searched(targets.size(), true);

    // Per page shown: the first frame it is wholly in view, the first frame the tracker put it within
    // 8 px of where it is (mean of the corners), and from then on the frames in view and those placed.
    struct Seen {
        int firstInView = -1, firstPlaced = -1, inViewAfter = 0, placedAfter = 0;
        double smallestShare = 1, shareWhenFound = 0;
    };
    std::map<std::string, Seen> seen;
    int frames = 0, phantom = 0;
    std::map<std::string, std::vector<std::pair<int, int>>> ranges;
    cv::Mat picture;
    while (video.read(picture)) {
        analyzer.process(picture, searched);
        std::vector<bool> visible(targets.size(), false);
        for (const tools::PagePlacement& p : tools::placementsAt(frames, settings, static_cast<int>(kShown.size()))) {
            const std::string& name = kShown[static_cast<std::size_t>(p.page)];
            const auto corners = tools::projectedCorners(shownSizes[static_cast<std::size_t>(p.page)], p, settings);
            const std::size_t target = index.at(name);
            if (!corners.empty()) visible[target] = true;
            if (!inside(corners, settings.frame)) continue;
            Seen& s = seen[name];
            if (s.firstInView < 0) s.firstInView = frames;
            const TargetView& view = analyzer.views()[target];
            const bool placed = view.pose && meanDistance(view.pose->corners, corners) < 8;
            const double share = std::max(cv::norm(corners[3] - corners[0]), cv::norm(corners[2] - corners[1])) / settings.frame.height;
            s.smallestShare = std::min(s.smallestShare, share);
            if (placed && s.firstPlaced < 0) {
                s.firstPlaced = frames;
                s.shareWhenFound = share;
            }
            if (s.firstPlaced >= 0) {
                ++s.inViewAfter;
                s.placedAfter += placed ? 1 : 0;
            }
        }
        for (std::size_t i = 0; i < targets.size(); ++i) {
            phantom += !visible[i] && analyzer.views()[i].pose ? 1 : 0;
            // The frame ranges in which each page has a pose, for the log.
            const bool posed = analyzer.views()[i].pose.has_value();
            auto& r = ranges[targets[i].name];
            if (posed && (r.empty() || r.back().second != frames - 1)) r.push_back({frames, frames});
            else if (posed) r.back().second = frames;
        }
        ++frames;
    }
    EXPECT_EQ(frames, tools::scriptedFrameCount(settings));
    for (const auto& [name, list] : ranges) {
        if (list.empty()) continue;
        std::cout << name << " has a pose on frames";
        for (const auto& [from, to] : list) std::cout << " " << from << "-" << to;
        std::cout << "\n";
    }
    for (const std::string& name : kShown) {
        const Seen& s = seen[name];
        std::cout << name << ": wholly in view from frame " << s.firstInView << ", found at frame " << s.firstPlaced << " at "
                  << s.shareWhenFound * 100 << "% of the picture's height, then placed on " << s.placedAfter << " of " << s.inViewAfter
                  << " frames in view; smallest " << s.smallestShare * 100 << "% of the picture's height\n";
        ASSERT_GE(s.firstInView, 0) << name;
        ASSERT_GE(s.firstPlaced, s.firstInView) << name;
        if (name == "page71") {
            // It comes in far away, a fifth of the picture high, and is held there for two seconds
            // before it is brought nearer: found while it is that far, within a few frames.
            EXPECT_LE(s.shareWhenFound, 0.205) << name;
            EXPECT_LE(s.firstPlaced, s.firstInView + 3) << name;
        } else {
            // The others come in near the camera: found within half a second.
            EXPECT_LE(s.firstPlaced, s.firstInView + static_cast<int>(settings.fps / 2)) << name;
        }
        // And held from then on.
        EXPECT_GE(s.placedAfter, 0.95 * s.inViewAfter) << name;
    }
    // page12 and page71 are seen at a fifth of the picture's height.
    EXPECT_LT(seen["page12"].smallestShare, 0.22);
    EXPECT_LT(seen["page71"].smallestShare, 0.22);
    EXPECT_EQ(phantom, 0);
}

}  // namespace
}  // namespace arbook
