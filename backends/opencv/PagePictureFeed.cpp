#include "backends/opencv/PagePictureFeed.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <sstream>

#include "backends/opencv/CameraInput.h"
#include "backends/opencv/DatasetError.h"
#include "backends/opencv/DatasetXml.h"
#include "backends/opencv/PictureToFrame.h"
#include "backends/opencv/TargetDataset.h"
#include "platform/App.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Settings.h"
#include "platform/physics/Camera.h"
#include "platform/Screen.h"
#include "platform/storage/RelativePath.h"
#include "platform/tracker/ImageTarget.h"
#include "platform/tracker/Tracker.h"

namespace arbook {

std::vector<BookPage> bookPages(App& app) {
    std::vector<BookPage> pages;
    const std::string bookDir = app.settings().get("book.dir", ".");
    for (const std::string& base : trackerDatasetBases(app.settings().get("tracker.files"))) {
        const ResolvedPath xml = resolveInside(bookDir, base + ".xml");
        if (!xml.ok()) {
            app.log().warning("tracker dataset refused: " + xml.error);
            continue;
        }
        std::ifstream in(xml.path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::vector<XmlTarget> targets;
        try {
            targets = readDatasetXml(text.str(), xml.path.string(), TargetDataset::kVersion);
        } catch (const DatasetError& e) {
            app.log().warning(std::string("page pictures: ") + e.what());
            continue;
        }
        for (const XmlTarget& t : targets) {
            // Only pages whose image was read are in the list, so a name whose image failed can
            // still be filled by a later entry.
            if (std::any_of(pages.begin(), pages.end(), [&](const BookPage& p) { return p.name == t.name; })) continue;
            // The image's path is relative to the dataset's folder; it may not climb out of the book.
            const std::filesystem::path relative = (std::filesystem::path(base).parent_path() / t.image).lexically_normal();
            const ResolvedPath image = resolveInside(bookDir, relative.generic_string());
            // imread returns an empty picture on failure, so a refused path and an unreadable file
            // end in the same warning.
            const cv::Mat picture = image.ok() ? cv::imread(image.path.string(), cv::IMREAD_COLOR) : cv::Mat();
            if (picture.empty()) {
                app.log().warning("page pictures: cannot read the image of page " + t.name);
                continue;
            }
            const auto width = static_cast<float>(t.width);
            // A page 0.2 m wide with an image of 1000 x 1400 pixels gets a height of 0.28 m.
            pages.push_back({t.name, Vec2(width, width * static_cast<float>(picture.rows) / static_cast<float>(picture.cols)),
                             image.path.string()});
        }
    }
    return pages;
}

struct PagePictureFeed::Images {
    std::map<std::string, cv::Mat, std::less<>> byName;
};

PagePictureFeed::PagePictureFeed(std::vector<BookPage> pages) : pages_(std::move(pages)), images_(std::make_unique<Images>()) {}

// Defined here because unique_ptr needs the complete Images type to delete it, and the header only
// declares it.
PagePictureFeed::~PagePictureFeed() = default;

void PagePictureFeed::draw(App& app) {
    const Screen& screen = Screen::of(app);
    const int w = screen.width(), h = screen.height();
    cv::Mat picture(h, w, CV_8UC3, cv::Scalar(90, 100, 110));  // a plain table
    const Tracker* tracker = app.services().find<Tracker>();
    // Without a tracker the list is empty and the bare table is still stored as the frame.
    for (const ImageTarget* target : tracker ? tracker->targets() : std::vector<ImageTarget*>{}) {
        const Camera* camera = target->arCamera.get();
        if (!camera || !target->trackingOn() || !tracker->pose(target->targetName)) continue;
        const auto page = std::find_if(pages_.begin(), pages_.end(), [&](const BookPage& p) { return p.name == target->targetName; });
        if (page == pages_.end()) continue;
        auto [it, added] = images_->byName.try_emplace(page->name);
        // A failed read leaves its empty picture in the map, so the file is not tried again on
        // every draw.
        if (added) it->second = cv::imread(page->image, cv::IMREAD_COLOR);
        const cv::Mat& image = it->second;
        if (image.empty()) continue;
        // The page's corners on the marker (top left, top right, bottom right, bottom left as printed).
        const float half = 0.5f * page->size.y / page->size.x;
        // In page widths, on the marker's y = 0 plane: a page of 0.2 x 0.28 m has half = 0.7. The
        // order must match that of the image corners in `from`.
        const Vec3 corners[] = {{-0.5f, 0, half}, {0.5f, 0, half}, {0.5f, 0, -half}, {-0.5f, 0, -half}};
        std::vector<cv::Point2f> to;
        for (const Vec3& c : corners) {
            const Vec3 p = camera->worldToScreenPoint(target->node().transformPoint(c));
            // One corner not beyond the near plane gives up the whole page, since its projection
            // would be meaningless; the negated test also catches NaN. The count of corners below
            // then skips the page.
            if (!(p.z > camera->nearClipPlane)) break;
            to.emplace_back(p.x, static_cast<float>(h) - p.y);  // picture rows run down
        }
        if (to.size() != 4) continue;
        const std::vector<cv::Point2f> from{{0, 0},
                                            {static_cast<float>(image.cols), 0},
                                            {static_cast<float>(image.cols), static_cast<float>(image.rows)},
                                            {0, static_cast<float>(image.rows)}};
        // The transparent border leaves pixels outside the page as they were, which keeps the
        // table and the pages drawn before. Where pages overlap, the later target in the list
        // covers the earlier one, whatever their distances.
        cv::warpPerspective(image, picture, cv::getPerspectiveTransform(from, to), picture.size(), cv::INTER_LINEAR,
                            cv::BORDER_TRANSPARENT);
    }
    storePicture(picture, frame_);
}

}  // namespace arbook
