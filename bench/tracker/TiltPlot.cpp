/*
 * Turns benchmark records into a finished BGR picture. One mapping from tilt and success to pixels
 * serves the grid, the ticks and the data points, so they stay aligned. The axes are painted
 * first, then the records are sorted into named curves, and the curves go on top with their
 * legend. The names built while collecting must match those built while drawing, because the name
 * is the only link between the two steps.
 */
#include "bench/tracker/TiltPlot.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <opencv2/imgproc.hpp>
#include <string>

namespace arbook {

cv::Mat drawTiltPlot(const std::vector<ConditionResult>& results) {
    const cv::Size size(760, 480);
    const cv::Rect area(80, 40, 460, 360);
    cv::Mat img(size, CV_8UC3, cv::Scalar(255, 255, 255));
    const double maxTilt = 70;
    // Image rows grow downwards, so success is subtracted from the bottom edge: tilt 35 and
    // success 0.5 give x = 80 + 230 = 310 and y = 400 - 180 = 220. Success is clamped to the plot,
    // tilt is not, so a tilt above 70 would land right of the frame.
    const auto at = [&](double tilt, double success) {
        return cv::Point(area.x + static_cast<int>(std::lround(tilt / maxTilt * area.width)),
                         area.y + area.height - static_cast<int>(std::lround(std::clamp(success, 0.0, 1.0) * area.height)));
    };
    const cv::Scalar ink(30, 30, 30), grid(225, 225, 225);
    for (int t = 0; t <= 70; t += 10) {
        const cv::Point p = at(t, 0);
        cv::line(img, {p.x, area.y}, {p.x, area.y + area.height}, grid, 1);
        cv::line(img, p, p + cv::Point(0, 6), ink, 1);
        cv::putText(img, std::to_string(t), p + cv::Point(-8, 24), cv::FONT_HERSHEY_SIMPLEX, 0.45, ink, 1, cv::LINE_AA);
    }
    for (int s = 0; s <= 10; s += 2) {
        const cv::Point p = at(0, s / 10.0);
        cv::line(img, p, {area.x + area.width, p.y}, grid, 1);
        cv::line(img, p, p - cv::Point(6, 0), ink, 1);
        char label[8];
        std::snprintf(label, sizeof label, "%.1f", s / 10.0);
        cv::putText(img, label, p + cv::Point(-42, 5), cv::FONT_HERSHEY_SIMPLEX, 0.45, ink, 1, cv::LINE_AA);
    }
    cv::rectangle(img, area, ink, 1);
    cv::putText(img, "tilt (degrees)", {area.x + area.width / 2 - 55, area.y + area.height + 50}, cv::FONT_HERSHEY_SIMPLEX, 0.55, ink, 1, cv::LINE_AA);
    cv::putText(img, "success", {8, area.y - 14}, cv::FONT_HERSHEY_SIMPLEX, 0.55, ink, 1, cv::LINE_AA);
    cv::putText(img, "Success rate against tilt", {area.x + 100, 26}, cv::FONT_HERSHEY_SIMPLEX, 0.65, ink, 1, cv::LINE_AA);

    // One curve per tracker and resolution: ours blue, the baseline red, the larger frame lighter.
    std::map<std::string, std::vector<cv::Point>> curves;
    // Kept in order of first appearance, which decides the shade: the first resolution gets full
    // colour and later ones the lighter one. The smaller frame must therefore come first in the
    // results.
    std::vector<std::string> resolutions;
    for (const auto& r : results) {
        if (r.condition.rfind("tilt", 0) != 0) continue;
        if (std::find(resolutions.begin(), resolutions.end(), r.resolution) == resolutions.end()) resolutions.push_back(r.resolution);
        // NaN marks a figure with nothing to measure; it has no place on the axis and cannot be
        // rounded to a pixel, so the point is left out.
        if (std::isfinite(r.ours.success)) curves["ours " + r.resolution].push_back(at(r.tiltDeg, r.ours.success));
        if (std::isfinite(r.baseline.success)) curves["baseline " + r.resolution].push_back(at(r.tiltDeg, r.baseline.success));
    }
    int legendY = area.y + 20;
    for (std::size_t ri = 0; ri < resolutions.size(); ++ri) {
        for (const bool ours : {true, false}) {
            const std::string name = std::string(ours ? "ours " : "baseline ") + resolutions[ri];
            const double light = ri == 0 ? 0 : 0.45;
            const cv::Scalar base = ours ? cv::Scalar(200, 90, 20) : cv::Scalar(30, 40, 210);
            const cv::Scalar colour = base * (1 - light) + cv::Scalar(255, 255, 255) * light;
            // A name without points yields an empty list here: nothing is drawn for it, but its
            // legend row still appears.
            auto pts = curves[name];
            // The line joins points in list order, so they must run from left to right whatever
            // the order of the records.
            std::sort(pts.begin(), pts.end(), [](const cv::Point& a, const cv::Point& b) { return a.x < b.x; });
            if (pts.size() > 1) cv::polylines(img, pts, false, colour, 2, cv::LINE_AA);
            for (const cv::Point& p : pts) {
                if (ours) cv::circle(img, p, 4, colour, cv::FILLED, cv::LINE_AA);
                else cv::rectangle(img, cv::Rect(p.x - 4, p.y - 4, 8, 8), colour, cv::FILLED);
            }
            const cv::Point key(area.x + area.width + 20, legendY);
            cv::line(img, key, key + cv::Point(30, 0), colour, 2, cv::LINE_AA);
            cv::putText(img, name, key + cv::Point(38, 5), cv::FONT_HERSHEY_SIMPLEX, 0.45, ink, 1, cv::LINE_AA);
            legendY += 24;
        }
    }
    return img;
}

}  // namespace arbook
