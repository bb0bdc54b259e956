#pragma once
// Draws the frames of a generated camera video: printed pages on a desk, seen by a pinhole camera,
// moving along scripted segments (a page enters near the camera, is held, tilts, backs away until it
// is a fifth of the picture high and leaves; a pause with no page; a page entering far away and
// brought nearer; two pages at once). Deterministic: the same pages and settings draw the same frames.

#include <opencv2/core.hpp>
#include <vector>

namespace arbook::tools {

// Where one page is in one frame: centre in metres in the camera's frame (OpenCV axes: x right,
// y down, z forward), tilt about the page's horizontal axis and turn in its plane, degrees.
struct PagePlacement {
    int page = 0;  // index into the page images
    cv::Vec3d centre;
    double tiltDegrees = 0;
    double turnDegrees = 0;
};

struct CameraVideoSettings {
    cv::Size frame{1280, 720};
    double fps = 30;
    double horizontalFov = 60;  // degrees: the tracker's default
    double pageWidth = 0.21;    // metres
    unsigned seed = 7;          // desk texture and sensor noise
};

// The scripted path for `pageCount` pages (at least 1): the pages visible in frame `index`.
std::vector<PagePlacement> placementsAt(int index, const CameraVideoSettings& settings, int pageCount);
// How many frames the scripted path lasts.
int scriptedFrameCount(const CameraVideoSettings& settings);

// The desk background, the same for every frame.
cv::Mat drawDesk(const CameraVideoSettings& settings);
// One frame: `desk` with `pages` (BGR) placed as `placements` say, plus sensor noise from `noiseSeed`.
cv::Mat drawFrame(const cv::Mat& desk, const std::vector<cv::Mat>& pages, const std::vector<PagePlacement>& placements,
                  const CameraVideoSettings& settings, unsigned noiseSeed);
// The page corners (page pixels to frame pixels) of a placement: top-left, top-right, bottom-right,
// bottom-left; nullopt-like empty vector when a corner is behind the camera.
std::vector<cv::Point2f> projectedCorners(cv::Size pageSize, const PagePlacement& placement, const CameraVideoSettings& settings);

}  // namespace arbook::tools
