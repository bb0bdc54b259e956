#pragma once
// Where the tracker looks for pages not in view while it follows others: windows of the frame, each
// seen at a scale that puts the pages of one band of sizes at about the sizes the dataset's features
// were taken at. One window is searched per search slice, so that a slice costs about the same at
// every size; the windows together cover every page from kSmallestShare of the frame's height to all
// of it, small pages wholly inside some window of their scale.

#include <opencv2/core.hpp>
#include <vector>

namespace arbook {

struct SearchWindow {
    double scale = 1;  // the window is searched at this scale of the frame (at most 1)
    cv::Rect source;   // the part of the frame it shows, in frame pixels
    int band = 0;      // 0: the whole frame at the coarsest scale; higher: finer scales
};

class SearchWindows {
public:
    // Pixels of a window as it is searched (about a third of a 640x480 frame).
    static constexpr int kWindowWidth = 384, kWindowHeight = 288;
    // Smallest page (its height in pixels, as searched) a window's scale is chosen to find: about the
    // smallest view of a page the dataset holds.
    static constexpr double kSmallestPage = 86;
    // Smallest page looked for, as a share of the frame's height.
    static constexpr double kSmallestShare = 0.15;
    // Ratio between the scales of neighbouring bands: a band finds pages from kSmallestPage to this
    // many times as tall.
    static constexpr double kBandRatio = 1.8;

    // The windows of a frame of `frame` size. The first is the whole frame, the rest by band, coarse
    // to fine, each band's windows overlapping so that its largest page lies wholly inside one.
    static std::vector<SearchWindow> forFrame(cv::Size frame);
    // The order the search visits them in: the whole frame on every other slice (a page coming near
    // the camera is found within a few frames), the finer windows in turn on the others, taking the
    // bands by turns so that no band waits for all the windows of another.
    static std::vector<int> visitOrder(const std::vector<SearchWindow>& windows);
};

}  // namespace arbook
