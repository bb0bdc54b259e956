#include "backends/opencv/SearchWindows.h"

#include <algorithm>
#include <cmath>

namespace arbook {

namespace {

// Starts of windows `window` long covering `length`, at most `stride` apart, spread evenly.
std::vector<int> starts(int length, int window, int stride) {
    if (window >= length) return {0};
    const int steps = static_cast<int>(std::ceil(static_cast<double>(length - window) / std::max(1, stride)));
    std::vector<int> out;
    for (int i = 0; i <= steps; ++i) out.push_back(static_cast<int>(std::lround(static_cast<double>(length - window) * i / steps)));
    return out;
}

}  // namespace

std::vector<SearchWindow> SearchWindows::forFrame(cv::Size frame) {
    std::vector<SearchWindow> out;
    if (frame.width <= 0 || frame.height <= 0) return out;
    // The whole frame scaled down to a window's pixels: pages from about a third of its height up.
    const double area = static_cast<double>(kWindowWidth) * kWindowHeight;
    double scale = std::min(1.0, std::sqrt(area / (static_cast<double>(frame.width) * frame.height)));
    out.push_back({scale, cv::Rect(0, 0, frame.width, frame.height), 0});
    // Finer bands until the frame is searched at its own resolution or the smallest page looked for is
    // found at this one.
    int band = 0;
    while (scale < 1 && kSmallestShare * frame.height * scale < kSmallestPage * 0.99) {
        const double coarser = scale;
        // No finer than the smallest page looked for needs.
        scale = std::min({1.0, scale * kBandRatio, std::max(coarser, kSmallestPage / (kSmallestShare * frame.height))});
        ++band;
        // The band's largest page: where the coarser band's smallest begins. It must fit a window
        // whole. (In frame pixels from here on.)
        const double tallest = kSmallestPage / coarser, widest = 0.75 * tallest;
        const int w = std::min(frame.width, static_cast<int>(kWindowWidth / scale));
        const int h = std::min(frame.height, static_cast<int>(kWindowHeight / scale));
        for (int y : starts(frame.height, h, static_cast<int>(h - tallest))) {
            for (int x : starts(frame.width, w, static_cast<int>(w - widest))) out.push_back({scale, cv::Rect(x, y, w, h), band});
        }
    }
    return out;
}

std::vector<int> SearchWindows::visitOrder(const std::vector<SearchWindow>& windows) {
    std::vector<std::vector<int>> bands;
    for (std::size_t i = 1; i < windows.size(); ++i) {
        const auto b = static_cast<std::size_t>(std::max(1, windows[i].band));
        if (bands.size() < b) bands.resize(b);
        bands[b - 1].push_back(static_cast<int>(i));
    }
    std::vector<int> finer;
    for (std::size_t k = 0;; ++k) {
        bool any = false;
        for (const auto& b : bands) {
            if (k < b.size()) {
                finer.push_back(b[k]);
                any = true;
            }
        }
        if (!any) break;
    }
    std::vector<int> order;
    if (windows.empty()) return order;
    if (finer.empty()) return {0};
    for (int f : finer) {
        order.push_back(0);
        order.push_back(f);
    }
    return order;
}

}  // namespace arbook
