/*
 * Builds a page by passing one PageCanvas by reference to small helpers that paint straight into
 * its image and take their random choices from its generator. The page function fixes the title
 * band and footer first, then fills the space between them from the top down: paragraph, figure
 * and table return the y where the next block may start. Layout numbers are pixels of a 600-wide
 * page and are scaled through px. Each random draw advances the shared generator, so adding,
 * removing or reordering one can change whatever is drawn after it.
 */
#include "tools/pages/TextbookPage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <opencv2/imgproc.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace arbook {
namespace {

// Everything drawn on one page: the canvas, the seeded generator and the scale from the 600-pixel
// reference width at which the layout is designed.
struct PageCanvas {
    cv::Mat image;
    cv::RNG rng;
    // Pixels per layout unit, taken from the page width alone: 2 for a page 1200 wide, whatever
    // its height.
    double k = 1;

    // Rounds to the nearest pixel, so a small value can become 0 on a narrow page: at width 64,
    // px(1) is 0. Line widths are therefore wrapped in std::max(1, ...).
    int px(double v) const { return static_cast<int>(std::lround(v * k)); }
    int uniform(int lo, int hi) { return rng.uniform(lo, hi); }  // lo..hi-1
    // Picked when both arguments are doubles; write 3.0 rather than 3, or the integer overload
    // above is used.
    double uniform(double lo, double hi) { return rng.uniform(lo, hi); }
};

// The position and number of the syllables are part of what a seed means: changing the list
// changes the words of existing pages.
constexpr std::array<const char*, 28> kSyllables = {"ka", "lo", "mi", "ter", "an", "si", "po", "ru", "ve", "na",
                                                   "tio", "men", "dor", "ul", "ex", "qua", "bri", "sta", "pen", "or",
                                                   "fa", "gel", "hum", "is", "jor", "cli", "we", "zu"};

// Both bounds are inclusive, hence the + 1: word(c, 1, 4) joins one to four syllables. It takes
// one draw for the length and one per syllable.
std::string word(PageCanvas& c, int minSyllables, int maxSyllables) {
    std::string w;
    const int n = c.uniform(minSyllables, maxSyllables + 1);
    for (int i = 0; i < n; ++i) w += kSyllables[static_cast<std::size_t>(c.uniform(0, int(kSyllables.size())))];
    return w;
}

// Changes only a leading ASCII a to z; an empty string comes back as it is.
std::string capitalised(std::string w) {
    if (!w.empty() && w[0] >= 'a' && w[0] <= 'z') w[0] = static_cast<char>(w[0] - 'a' + 'A');
    return w;
}

// The scalars are in OpenCV's blue, green, red order, so (40, 40, 170) is a red. Takes one draw.
cv::Scalar inkColour(PageCanvas& c) {
    // Dark, saturated colours: what textbooks print their headings and figures in.
    static const std::array<cv::Scalar, 8> palette = {cv::Scalar(150, 60, 20), cv::Scalar(40, 40, 170), cv::Scalar(40, 130, 40),
                                                      cv::Scalar(20, 110, 190), cv::Scalar(130, 40, 130), cv::Scalar(120, 110, 20),
                                                      cv::Scalar(60, 60, 60), cv::Scalar(30, 80, 150)};
    return palette[static_cast<std::size_t>(c.uniform(0, int(palette.size())))];
}

// Each channel falls in 150 to 249, light enough for dark lettering on top. The braces make the
// three draws run left to right, which keeps the channels the same for a given seed.
cv::Scalar lightColour(PageCanvas& c) {
    return {double(c.uniform(150, 250)), double(c.uniform(150, 250)), double(c.uniform(150, 250))};
}

// The point is the left end of the text's baseline, not its top corner, so callers add most of a
// line's height to y before they call.
void text(PageCanvas& c, const std::string& s, cv::Point at, double scale, cv::Scalar colour, int thickness = 1,
          int font = cv::FONT_HERSHEY_SIMPLEX) {
    cv::putText(c.image, s, at, font, scale * c.k, colour, std::max(1, c.px(thickness)), cv::LINE_AA);
}

// Measures at the same page scale as text, so the result is in real pixels and must not go through
// px again. The baseline value is required by getTextSize and is dropped here.
int textWidth(PageCanvas& c, const std::string& s, double scale, int font = cv::FONT_HERSHEY_SIMPLEX) {
    int base = 0;
    return cv::getTextSize(s, font, scale * c.k, 1, &base).width;
}

// Lines of words across [x0, x1) from y down; returns the y under the paragraph.
int paragraph(PageCanvas& c, int x0, int x1, int y, int lines, int yLimit) {
    const double scale = 0.42;
    const int lineHeight = c.px(16);
    const cv::Scalar ink(35, 35, 35);
    // Stops at yLimit even if lines are left over. With zero or fewer lines nothing is drawn and
    // only the gap below is added.
    for (int l = 0; l < lines && y + lineHeight <= yLimit; ++l) {
        int x = x0 + (l == 0 ? c.px(18) : 0);
        // The last line stops at 35 to 84 percent of the width, as a paragraph's end does: from 36
        // to 564 with a draw of 50, it ends at 36 + 528 * 50 / 100 = 300.
        const int end = l == lines - 1 ? x0 + (x1 - x0) * c.uniform(35, 85) / 100 : x1;
        y += lineHeight;
        for (;;) {
            std::string w = word(c, 1, 4);
            if (c.uniform(0, 9) == 0) w = capitalised(w);
            if (c.uniform(0, 12) == 0) w += ",";
            const int width = textWidth(c, w, scale);
            // The word that would cross the end is thrown away, not carried to the next line, but
            // its draws have been used.
            if (x + width > end) break;
            text(c, w, {x, y}, scale, ink);
            x += width + c.px(7);
        }
    }
    return y + c.px(8);
}

void barChart(PageCanvas& c, cv::Rect r) {
    // The corner where the axes meet, leaving room at the left for tick labels and below for the
    // bars' names.
    const cv::Point origin(r.x + c.px(28), r.y + r.height - c.px(20));
    cv::line(c.image, origin, {origin.x, r.y + c.px(6)}, {30, 30, 30}, std::max(1, c.px(1.5)), cv::LINE_AA);
    cv::line(c.image, origin, {r.x + r.width - c.px(6), origin.y}, {30, 30, 30}, std::max(1, c.px(1.5)), cv::LINE_AA);
    const int ticks = 5;
    for (int t = 1; t <= ticks; ++t) {
        const int y = origin.y - (origin.y - r.y - c.px(12)) * t / ticks;
        cv::line(c.image, {origin.x - c.px(4), y}, {origin.x, y}, {30, 30, 30}, 1, cv::LINE_AA);
        text(c, std::to_string(t * c.uniform(2, 6) * 5), {r.x, y + c.px(4)}, 0.3, {50, 50, 50});
    }
    const int bars = c.uniform(4, 9);
    const int slot = (r.x + r.width - c.px(10) - origin.x) / bars;
    for (int b = 0; b < bars; ++b) {
        // The std::max keeps the upper bound from dropping below the lower one when the chart is
        // very low.
        const int h = c.uniform(c.px(15), std::max(c.px(16), origin.y - r.y - c.px(14)));
        // Each bar takes the middle three fifths of its slot: a slot of 50 pixels gives a gap of
        // 10, a bar of 30 and another gap of 10.
        const cv::Rect bar(origin.x + b * slot + slot / 5, origin.y - h, slot * 3 / 5, h);
        cv::rectangle(c.image, bar, inkColour(c), cv::FILLED);
        cv::rectangle(c.image, bar, {20, 20, 20}, 1);
        text(c, word(c, 1, 1), {bar.x, origin.y + c.px(14)}, 0.3, {40, 40, 40});
    }
}

void linePlot(PageCanvas& c, cv::Rect r) {
    const cv::Rect area(r.x + c.px(22), r.y + c.px(6), r.width - c.px(28), r.height - c.px(24));
    // Five lines each way, labelled 0 to 40 along the bottom. They are drawn first so that the
    // curves lie over them.
    for (int g = 0; g <= 4; ++g) {
        const int y = area.y + area.height * g / 4, x = area.x + area.width * g / 4;
        cv::line(c.image, {area.x, y}, {area.x + area.width, y}, {200, 200, 200}, 1);
        cv::line(c.image, {x, area.y}, {x, area.y + area.height}, {200, 200, 200}, 1);
        text(c, std::to_string(g * 10), {x - c.px(6), area.y + area.height + c.px(14)}, 0.3, {50, 50, 50});
    }
    cv::rectangle(c.image, area, {30, 30, 30}, 1);
    for (int curve = 0; curve < 2; ++curve) {
        const double a = c.uniform(0.5, 3.0), b = c.uniform(3.0, 7.0), p = c.uniform(0.0, 6.0);
        std::vector<cv::Point> pts;
        for (int i = 0; i <= 60; ++i) {
            const double t = i / 60.0;
            // The two waves add at most 0.25 + 0.15 to either side of 0.5, so v stays within 0.1
            // to 0.9 and the curve needs no clipping to the area.
            const double v = 0.5 + 0.25 * std::sin(a * 6.28 * t + p) + 0.15 * std::sin(b * 6.28 * t);
            // Image y grows downwards, so 1 - v puts high values at the top.
            pts.emplace_back(area.x + int(t * area.width), area.y + int((1 - v) * area.height));
        }
        const cv::Scalar ink = inkColour(c);
        cv::polylines(c.image, pts, false, ink, std::max(1, c.px(2)), cv::LINE_AA);
        // Marks every sixth of the 61 points, both ends included, which makes 11 dots.
        for (std::size_t i = 0; i < pts.size(); i += 6) cv::circle(c.image, pts[i], c.px(3), ink, cv::FILLED, cv::LINE_AA);
    }
}

void arrow(PageCanvas& c, cv::Point a, cv::Point b) {
    // The last two arguments are the coordinate shift and the tip's length as a fraction of the
    // arrow's.
    cv::arrowedLine(c.image, a, b, {40, 40, 40}, std::max(1, c.px(1.5)), cv::LINE_AA, 0, 0.12);
}

void diagram(PageCanvas& c, cv::Rect r) {
    const int n = c.uniform(3, 6);
    std::vector<cv::Rect> boxes;
    for (int i = 0; i < n; ++i) {
        const int w = c.px(c.uniform(60, 90)), h = c.px(c.uniform(26, 40));
        // Three boxes to a row; with three to five boxes there are at most two rows.
        const int col = i % 3, row = i / 3;
        // Columns 0, 1 and 2 put the box flush left, centred and flush right, before a small
        // random shift.
        const int x = r.x + col * (r.width - w) / 2 + c.uniform(-c.px(6), c.px(6) + 1);
        const int y = r.y + c.px(4) + row * (r.height - h - c.px(8)) + c.uniform(0, c.px(8) + 1);
        // The clamp undoes a shift that would leave r. It needs r to be at least as large as the
        // box, since std::clamp requires its lower bound not to exceed its upper.
        boxes.emplace_back(std::clamp(x, r.x, r.x + r.width - w), std::clamp(y, r.y, r.y + r.height - h), w, h);
    }
    // Lines run from centre to centre and are drawn before the boxes, whose fill then covers the
    // part inside them.
    for (int i = 0; i + 1 < n; ++i) {
        const cv::Rect a = boxes[std::size_t(i)], b = boxes[std::size_t(i + 1)];
        arrow(c, {a.x + a.width / 2, a.y + a.height / 2}, {b.x + b.width / 2, b.y + b.height / 2});
    }
    for (const cv::Rect& b : boxes) {
        if (c.uniform(0, 3) == 0) {
            cv::ellipse(c.image, {b.x + b.width / 2, b.y + b.height / 2}, {b.width / 2, b.height / 2}, 0, 0, 360,
                        lightColour(c), cv::FILLED, cv::LINE_AA);
            cv::ellipse(c.image, {b.x + b.width / 2, b.y + b.height / 2}, {b.width / 2, b.height / 2}, 0, 0, 360,
                        {30, 30, 30}, 1, cv::LINE_AA);
        } else {
            cv::rectangle(c.image, b, lightColour(c), cv::FILLED);
            cv::rectangle(c.image, b, {30, 30, 30}, std::max(1, c.px(1.5)));
        }
        text(c, capitalised(word(c, 1, 3)), {b.x + c.px(6), b.y + b.height / 2 + c.px(4)}, 0.36, {20, 20, 20});
    }
}

void shapes(PageCanvas& c, cv::Rect r) {
    const int n = c.uniform(5, 9);
    for (int i = 0; i < n; ++i) {
        const cv::Point centre(c.uniform(r.x + c.px(20), r.x + r.width - c.px(20)), c.uniform(r.y + c.px(20), r.y + r.height - c.px(20)));
        const int size = c.px(c.uniform(12, 34));
        const cv::Scalar fill = c.uniform(0, 2) ? inkColour(c) : lightColour(c);
        // Values 2 and 3 both reach the default, so about half of the shapes are polygons.
        switch (c.uniform(0, 4)) {
            case 0: cv::circle(c.image, centre, size, fill, cv::FILLED, cv::LINE_AA); break;
            case 1: cv::rectangle(c.image, cv::Rect(centre.x - size, centre.y - size / 2, 2 * size, size), fill, cv::FILLED); break;
            default: {
                const int corners = c.uniform(3, 7);
                const double turn = c.uniform(0.0, 6.28);
                std::vector<cv::Point> poly;
                for (int p = 0; p < corners; ++p) {
                    // Corners are spaced evenly on a circle of radius size, which keeps the
                    // polygon convex, as fillConvexPoly needs.
                    const double a = turn + 6.2832 * p / corners;
                    poly.emplace_back(centre.x + int(size * std::cos(a)), centre.y + int(size * std::sin(a)));
                }
                cv::fillConvexPoly(c.image, poly, fill, cv::LINE_AA);
                cv::polylines(c.image, poly, true, {20, 20, 20}, 1, cv::LINE_AA);
            }
        }
        // At most eight shapes are drawn, so the labels run from A to H at the furthest.
        text(c, std::string(1, char('A' + i)), {centre.x + size, centre.y - size}, 0.4, {20, 20, 20});
    }
}

void pieChart(PageCanvas& c, cv::Rect r) {
    // The pie is kept to the left half of r; the legend uses the right half.
    const int radius = std::min(r.width / 2, r.height) / 2 - c.px(4);
    const cv::Point centre(r.x + radius + c.px(6), r.y + r.height / 2);
    double start = c.uniform(0.0, 90.0), done = 0;
    int y = r.y + c.px(14);
    // Ends at a full circle, with 359 leaving room for rounding in the sum, or when the legend has
    // no height left.
    while (done < 359 && y < r.y + r.height) {
        // The last slice is cut to what remains: with 300 degrees done, a draw of 100 becomes 60.
        const double sweep = std::min(360.0 - done, c.uniform(30.0, 120.0));
        const cv::Scalar ink = inkColour(c);
        cv::ellipse(c.image, centre, {radius, radius}, 0, start, start + sweep, ink, cv::FILLED, cv::LINE_AA);
        cv::ellipse(c.image, centre, {radius, radius}, 0, start, start + sweep, {250, 250, 250}, std::max(1, c.px(2)), cv::LINE_AA);
        cv::rectangle(c.image, cv::Rect(r.x + r.width / 2 + c.px(10), y - c.px(9), c.px(10), c.px(10)), ink, cv::FILLED);
        // One percent is 3.6 degrees, so a slice of 90 degrees reads 25%. Fractions are cut off,
        // so the figures may add up to less than 100.
        text(c, capitalised(word(c, 1, 3)) + " " + std::to_string(int(sweep / 3.6)) + "%", {r.x + r.width / 2 + c.px(26), y}, 0.36,
             {30, 30, 30});
        y += c.px(18);
        start += sweep;
        done += sweep;
    }
}

// A figure of a seeded kind in `r`, with its caption under it; returns the y under the caption.
int figure(PageCanvas& c, cv::Rect r, int number) {
    cv::rectangle(c.image, r, {235, 235, 235}, cv::FILLED);
    const cv::Rect inner(r.x + c.px(8), r.y + c.px(8), r.width - c.px(16), r.height - c.px(16));
    switch (c.uniform(0, 5)) {
        case 0: barChart(c, inner); break;
        case 1: linePlot(c, inner); break;
        case 2: diagram(c, inner); break;
        case 3: shapes(c, inner); break;
        default: pieChart(c, inner); break;
    }
    const int y = r.y + r.height + c.px(16);
    text(c, "Figure " + std::to_string(number) + ". " + capitalised(word(c, 2, 3)) + " " + word(c, 1, 3), {r.x, y}, 0.38,
         {70, 70, 70});
    return y + c.px(8);
}

// A table with a shaded header row; returns the y under it.
int table(PageCanvas& c, int x0, int x1, int y, int yLimit) {
    const int cols = c.uniform(3, 5), rowHeight = c.px(20);
    // Counts the header row, and is cut to the whole rows that fit above yLimit.
    const int rows = std::min(c.uniform(4, 7), (yLimit - y) / rowHeight);
    // A header without a data row is not worth drawing, so y comes back unchanged.
    if (rows < 2) return y;
    // Whole pixels per column, so the table can end a little short of x1: 500 pixels in 3 columns
    // gives 166 each, 498 in all. Fill and rules use colWidth * cols to agree on that edge.
    const int colWidth = (x1 - x0) / cols;
    const cv::Scalar header = lightColour(c);
    cv::rectangle(c.image, cv::Rect(x0, y, colWidth * cols, rowHeight), header, cv::FILLED);
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            const std::string cell = row == 0 ? capitalised(word(c, 1, 2))
                                     : col == 0 ? word(c, 1, 3)
                                                : std::to_string(c.uniform(1, 999)) + (c.uniform(0, 3) == 0 ? ".5" : "");
            text(c, cell, {x0 + col * colWidth + c.px(6), y + row * rowHeight + c.px(14)}, 0.36, {30, 30, 30}, row == 0 ? 2 : 1);
        }
    }
    for (int row = 0; row <= rows; ++row) cv::line(c.image, {x0, y + row * rowHeight}, {x0 + colWidth * cols, y + row * rowHeight}, {60, 60, 60}, 1);
    for (int col = 0; col <= cols; ++col) cv::line(c.image, {x0 + col * colWidth, y}, {x0 + col * colWidth, y + rows * rowHeight}, {60, 60, 60}, 1);
    return y + rows * rowHeight + c.px(12);
}

}  // namespace

cv::Mat drawTextbookPage(const PageStyle& style) {
    if (style.width < 64 || style.height < 64) throw std::invalid_argument("a textbook page needs at least 64x64 pixels");
    // Multiplying by an odd number modulo 2^64 keeps different seeds different while spreading
    // neighbouring ones apart, and adding 17 gives seed 0 a non-zero state.
    PageCanvas c{cv::Mat(style.height, style.width, CV_8UC3), cv::RNG(style.seed * 0x9E3779B97F4A7C15ull + 17), style.width / 600.0};
    c.image.setTo(cv::Scalar(c.uniform(236, 248), c.uniform(240, 250), c.uniform(242, 252)));
    const int m = c.px(style.margin), right = style.width - m, bottom = style.height - m;

    // Title band: chapter title on the left, the page number in a box on the right.
    const cv::Scalar band = inkColour(c);
    const int bandBottom = m + c.px(56);
    cv::rectangle(c.image, cv::Rect(m, m, right - m, bandBottom - m), band, cv::FILLED);
    const std::string title = capitalised(word(c, 2, 3)) + " " + word(c, 1, 2) + " " + capitalised(word(c, 2, 4));
    text(c, title, {m + c.px(14), m + c.px(36)}, 0.8, {250, 250, 250}, 2, cv::FONT_HERSHEY_DUPLEX);
    const int numberWidth = textWidth(c, style.pageNumber, 0.7, cv::FONT_HERSHEY_DUPLEX) + c.px(20);
    cv::rectangle(c.image, cv::Rect(right - numberWidth - c.px(8), m + c.px(10), numberWidth, c.px(36)), {250, 250, 250}, cv::FILLED);
    // Starts 10 units inside the box, half of the 20 added to its width, so the number sits
    // centred.
    text(c, style.pageNumber, {right - numberWidth + c.px(2), m + c.px(36)}, 0.7, band, 2, cv::FONT_HERSHEY_DUPLEX);

    // Footer: a rule, the chapter on the left, the page number on the right.
    const int footer = bottom - c.px(18);
    cv::line(c.image, {m, footer}, {right, footer}, {90, 90, 90}, 1);
    text(c, "Chapter " + std::to_string(c.uniform(1, 13)) + "  " + capitalised(word(c, 2, 3)), {m, bottom}, 0.4, {80, 80, 80});
    text(c, style.pageNumber, {right - textWidth(c, style.pageNumber, 0.45), bottom}, 0.45, {40, 40, 40});

    // Body: headings, paragraphs, one figure (full width or beside text) and a table, in a seeded order.
    const int limit = footer - c.px(10);
    int y = bandBottom + c.px(10);
    const int figureSlot = c.uniform(0, 3), tableSlot = c.uniform(1, 4);
    bool figureDone = false, tableDone = false;
    // Each pass lays out one block and moves y down; even a paragraph without room for a line adds
    // its gap, so the loop ends.
    for (int slot = 0; y < limit - c.px(30); ++slot) {
        if (!figureDone && slot >= figureSlot) {
            figureDone = true;
            // The 30 units held back are the 6 above the figure plus the 16 and 8 that figure adds
            // for its caption, so the block ends by limit.
            const int h = std::min(c.px(c.uniform(150, 220)), limit - y - c.px(30));
            // With too little height the figure is dropped for good, and this slot goes on to the
            // table or text instead.
            if (h > c.px(80)) {
                if (c.uniform(0, 2) == 0) {
                    y = figure(c, cv::Rect(m, y + c.px(6), right - m, h), slot + 1);
                } else {
                    const bool left = c.uniform(0, 2) == 0;
                    const int half = (right - m) / 2;
                    const int fx = left ? m : m + half + c.px(8);
                    const int below = figure(c, cv::Rect(fx, y + c.px(6), half - c.px(8), h), slot + 1);
                    // Fills the column beside the figure. At 600 wide a figure 180 high ends 210
                    // below y, giving 210 / 16 - 1 = 12 lines, which fit. The returned y is
                    // ignored because the figure reaches lower.
                    paragraph(c, left ? m + half + c.px(8) : m, left ? right : m + half - c.px(8), y, (below - y) / c.px(16) - 1, below);
                    y = below;
                }
                continue;
            }
        }
        if (!tableDone && slot >= tableSlot) {
            tableDone = true;
            y = table(c, m + c.px(c.uniform(0, 40)), right - c.px(c.uniform(0, 40)), y + c.px(6), limit);
            continue;
        }
        // About one text slot in three opens with a heading. Its number is the slot's, shared with
        // figures and tables, so headings need not count up by one.
        if (c.uniform(0, 3) == 0) {
            y += c.px(24);
            if (y > limit) break;
            text(c, std::to_string(slot + 1) + ". " + capitalised(word(c, 2, 4)) + " " + word(c, 2, 3), {m, y}, 0.6, band, 2);
        }
        y = paragraph(c, m, right, y, c.uniform(3, 7), limit);
    }
    // Copies only the Mat header; the pixels are reference-counted and outlive the canvas.
    return c.image;
}

}  // namespace arbook
