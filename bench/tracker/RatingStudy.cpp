/*
 * Draws synthetic pages, crops photographs to the same shape, and measures for each page both the
 * builder's rating and the share of frames in which the tracker finds it. The images are made
 * first, on one thread. Workers then take page indices from a shared counter, and each page is
 * rated, rendered under every bench condition and written to its own slot. Once the workers have
 * joined, the two columns of numbers are turned into ranks and correlated. Random content comes
 * from fixed seeds, so a page looks the same on each run.
 */
#include "bench/tracker/RatingStudy.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <numeric>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <thread>

#include "backends/opencv/DatasetBuilder.h"
#include "backends/opencv/FrameAnalyzer.h"
#include "bench/tracker/SequenceCondition.h"
#include "bench/tracker/SequenceRenderer.h"
#include "bench/tracker/TrackerMetrics.h"
#include "tools/pages/TextbookPage.h"

namespace arbook {
namespace {

// Width by height, a 3:4 portrait. The drawing helpers start from a blank page of this size and
// photoPage crops to its aspect.
const cv::Size kPage(600, 800);
const cv::Scalar kPaper(245, 245, 245), kInk(30, 30, 30);

// Lines of random word-like text from `top` to `bottom`, `size` the font scale.
void writeText(cv::Mat& page, cv::RNG& rng, int top, int bottom, double size, int margin = 40) {
    // The baseline step follows the font scale: 0.5 gives 17 px, 0.8 gives 27 and 1.3 gives 44.
    // Baselines start one step below `top`, so the first line hangs under it.
    const int line = static_cast<int>(std::lround(34 * size));
    for (int y = top + line; y < bottom; y += line) {
        int x = margin;
        while (x < page.cols - margin - 40) {
            std::string word;
            // The upper bound of uniform is exclusive, so words have 2 to 8 letters.
            const int letters = rng.uniform(2, 9);
            for (int k = 0; k < letters; ++k) word += static_cast<char>('a' + rng.uniform(0, 26));
            int base = 0;
            const cv::Size s = cv::getTextSize(word, cv::FONT_HERSHEY_SIMPLEX, size, 1, &base);
            // A word that would cross the right margin is dropped and ends the line; the next line
            // starts with a newly drawn word.
            if (x + s.width > page.cols - margin) break;
            cv::putText(page, word, {x, y}, cv::FONT_HERSHEY_SIMPLEX, size, kInk, 1, cv::LINE_AA);
            x += s.width + static_cast<int>(12 * size);
        }
    }
}

cv::Mat blankPage() { return cv::Mat(kPage, CV_8UC3, kPaper); }

cv::Mat textPage(std::uint64_t seed, double size) {
    cv::RNG rng(seed);
    cv::Mat page = blankPage();
    writeText(page, rng, 30, page.rows - 40, size);
    return page;
}

// A title and a few lines, the rest of the page empty.
cv::Mat sparsePage(std::uint64_t seed, int lines) {
    cv::RNG rng(seed);
    cv::Mat page = blankPage();
    // Zero lines leaves the page wholly blank, without a title. Otherwise `lines` sets the height
    // of the text band at 34 px each, while text at scale 0.8 steps by 27 px: 3 gives three lines,
    // 10 gives twelve.
    if (lines > 0) {
        cv::putText(page, "Chapter " + std::to_string(seed % 10), {40, 80}, cv::FONT_HERSHEY_DUPLEX, 1.4, kInk, 2, cv::LINE_AA);
        writeText(page, rng, 100, 100 + lines * 34, 0.8);
    }
    return page;
}

cv::Mat checkerboard(int square) {
    cv::Mat page = blankPage();
    for (int y = 0; y < page.rows; y += square) {
        for (int x = 0; x < page.cols; x += square) {
            // Squares with an even column plus row are inked, so the top left one is dark. Squares
            // of 40 fill the page exactly, 15 by 20; squares of 75 leave a last row cut off by the
            // bottom edge.
            if (((x / square) + (y / square)) % 2 == 0) cv::rectangle(page, {x, y, square, square}, kInk, cv::FILLED);
        }
    }
    return page;
}

cv::Mat grid(int step, int thickness) {
    cv::Mat page = blankPage();
    // Starting at half a step keeps the lines off the page's border: a step of 30 puts them at 15,
    // 45 and so on up to 585.
    for (int x = step / 2; x < page.cols; x += step) cv::line(page, {x, 0}, {x, page.rows}, kInk, thickness);
    for (int y = step / 2; y < page.rows; y += step) cv::line(page, {0, y}, {page.cols, y}, kInk, thickness);
    return page;
}

// A table of like cells: ruled rows and columns holding short numbers.
cv::Mat table(std::uint64_t seed, int columns, int rows) {
    cv::RNG rng(seed);
    cv::Mat page = blankPage();
    // Cell sizes are rounded down, so the rulings below are placed from `w` and `h` rather than
    // from the page's edge. With 12 rows `h` is 740 / 12 = 61 and the table ends at 762, not 770.
    const int left = 30, top = 30, w = (page.cols - 60) / columns, h = (page.rows - 60) / rows;
    for (int c = 0; c <= columns; ++c) cv::line(page, {left + c * w, top}, {left + c * w, top + rows * h}, kInk, 2);
    for (int r = 0; r <= rows; ++r) cv::line(page, {left, top + r * h}, {left + columns * w, top + r * h}, kInk, 2);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const std::string n = std::to_string(rng.uniform(0, 10));
            // The text origin is the left end of the baseline, hence two thirds of the way down
            // the cell.
            cv::putText(page, n, {left + c * w + w / 3, top + r * h + 2 * h / 3}, cv::FONT_HERSHEY_SIMPLEX, 0.7, kInk, 1, cv::LINE_AA);
        }
    }
    return page;
}

// A generated textbook page at a fraction of its contrast (a faint print).
cv::Mat faint(std::uint64_t seed, double contrast) {
    PageStyle style;
    style.seed = seed;
    cv::Mat page = drawTextbookPage(style), out;
    // The offset keeps the paper where it is and pulls darker values towards it: at contrast 0.2
    // paper stays at 0.2 * 245 + 196 = 245, while a value of 30 becomes 202.
    page.convertTo(out, -1, contrast, 245 * (1 - contrast));
    return out;
}

cv::Mat smoothGradient() {
    cv::Mat page(kPage, CV_8UC3);
    // Brightness changes only from row to row, from 60 at the top to about 240 at the bottom, so
    // the page has no corners or edges of its own.
    for (int y = 0; y < page.rows; ++y) page.row(y).setTo(cv::Scalar::all(60 + 180.0 * y / page.rows));
    return page;
}

cv::Mat dots(std::uint64_t seed, int count) {
    cv::RNG rng(seed);
    cv::Mat page = blankPage();
    for (int i = 0; i < count; ++i) {
        cv::circle(page, {rng.uniform(0, page.cols), rng.uniform(0, page.rows)}, rng.uniform(2, 12), kInk, cv::FILLED, cv::LINE_AA);
    }
    return page;
}

// The page-shaped (3:4) middle of a photograph, at the page's size.
cv::Mat photoPage(const cv::Mat& photo) {
    const double aspect = static_cast<double>(kPage.width) / kPage.height;
    cv::Rect crop(0, 0, photo.cols, photo.rows);
    // A picture wider than 3:4 loses its sides, any other its top and bottom. A 512x512 picture is
    // cropped to 384 columns starting at x = 64.
    if (photo.cols > photo.rows * aspect) {
        crop.width = static_cast<int>(photo.rows * aspect);
        crop.x = (photo.cols - crop.width) / 2;
    } else {
        crop.height = static_cast<int>(photo.cols / aspect);
        crop.y = (photo.rows - crop.height) / 2;
    }
    cv::Mat out;
    cv::resize(photo(crop), out, kPage, 0, 0, cv::INTER_AREA);
    return out;
}

struct StudyPage {
    std::string name;
    cv::Mat image;
};

std::vector<StudyPage> studyPages(const std::string& photoDir) {
    std::vector<StudyPage> pages;
    for (int i = 0; i < 8; ++i) {
        PageStyle style;
        style.seed = 300 + static_cast<std::uint64_t>(i);
        style.pageNumber = std::to_string(30 + i);
        pages.push_back({"textbook-" + std::to_string(i + 1), drawTextbookPage(style)});
    }
    for (const char* photo : {"baboon.jpg", "fruits.jpg", "building.jpg", "lena.jpg", "messi5.jpg", "home.jpg", "board.jpg", "butterfly.jpg"}) {
        const cv::Mat picture = cv::imread((std::filesystem::path(photoDir) / photo).string(), cv::IMREAD_COLOR);
        // An unreadable picture comes back empty and is skipped, so the number of pages, and with
        // it the correlation, depends on what `photoDir` holds.
        if (picture.empty()) continue;
        pages.push_back({std::string("photo-") + std::filesystem::path(photo).stem().string(), photoPage(picture)});
    }
    pages.push_back({"text-small", textPage(11, 0.5)});
    pages.push_back({"text-medium", textPage(12, 0.8)});
    pages.push_back({"text-large", textPage(13, 1.3)});
    pages.push_back({"blank", sparsePage(20, 0)});
    pages.push_back({"title-only", sparsePage(21, 0) });
    // sparsePage draws nothing for zero lines, so the title is added here, while this page is
    // still the last in the list.
    cv::putText(pages.back().image, "Notes", {200, 400}, cv::FONT_HERSHEY_DUPLEX, 2.0, kInk, 3, cv::LINE_AA);
    pages.push_back({"few-lines", sparsePage(22, 3)});
    pages.push_back({"half-page-text", sparsePage(23, 10)});
    pages.push_back({"checkerboard-40", checkerboard(40)});
    pages.push_back({"checkerboard-75", checkerboard(75)});
    pages.push_back({"checkerboard-100", checkerboard(100)});
    pages.push_back({"grid-30", grid(30, 1)});
    pages.push_back({"grid-60", grid(60, 3)});
    pages.push_back({"table-4x12", table(31, 4, 12)});
    pages.push_back({"table-8x20", table(32, 8, 20)});
    pages.push_back({"faint-20", faint(340, 0.2)});
    pages.push_back({"faint-8", faint(341, 0.08)});
    pages.push_back({"gradient", smoothGradient()});
    pages.push_back({"dots-40", dots(50, 40)});
    pages.push_back({"dots-400", dots(51, 400)});
    return pages;
}

// Ranks of `v` from 1, ties sharing their mean rank.
std::vector<double> ranks(const std::vector<double>& v) {
    std::vector<std::size_t> order(v.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts indices rather than values so that ranks can be written back in input order. The
    // values must not be NaN, which would break the ordering std::sort relies on.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return v[a] < v[b]; });
    std::vector<double> r(v.size());
    for (std::size_t i = 0; i < order.size();) {
        std::size_t j = i;
        while (j + 1 < order.size() && v[order[j + 1]] == v[order[i]]) ++j;
        // Positions i to j hold equal values and share the mean of their 1-based ranks: for 5, 7,
        // 7, 9 the tie spans positions 1 and 2, giving ranks 1, 2.5, 2.5, 4.
        const double mean = (static_cast<double>(i) + static_cast<double>(j)) / 2 + 1;
        for (std::size_t k = i; k <= j; ++k) r[order[k]] = mean;
        i = j + 1;
    }
    return r;
}

}  // namespace

double spearman(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size() || a.size() < 3) return NAN;
    // Spearman's value is the ordinary linear correlation taken on ranks, which also holds when
    // there are ties.
    const std::vector<double> ra = ranks(a), rb = ranks(b);
    const double n = static_cast<double>(a.size());
    const double ma = std::accumulate(ra.begin(), ra.end(), 0.0) / n, mb = std::accumulate(rb.begin(), rb.end(), 0.0) / n;
    double cov = 0, va = 0, vb = 0;
    for (std::size_t i = 0; i < ra.size(); ++i) {
        cov += (ra[i] - ma) * (rb[i] - mb);
        va += (ra[i] - ma) * (ra[i] - ma);
        vb += (rb[i] - mb) * (rb[i] - mb);
    }
    // Constant input gives every element the same rank and so zero variance; the check avoids
    // dividing by zero.
    return va > 0 && vb > 0 ? cov / std::sqrt(va * vb) : NAN;
}

namespace {

RatedPage ratePage(const StudyPage& p, int frames) {
    DatasetPage page;
    page.name = p.name;
    page.width = 0.21;
    page.image = p.name + ".png";
    page.pixels = p.image;
    // The dataset has this one page, so index 0 of the ratings, the parts and the analyzer's views
    // all refer to it.
    const DatasetBuildReport built = buildDataset({page}, "");
    const auto dataset = std::make_shared<const TargetDataset>(built.dataset);
    RatedPage r;
    r.name = p.name;
    r.rating = built.ratings.at(0);
    r.seen = built.parts.at(0).seen;
    r.count = built.parts.at(0).count;
    r.spread = built.parts.at(0).spread;
    r.distinct = built.parts.at(0).distinct;
    r.repetitionWarned = std::any_of(built.warnings.begin(), built.warnings.end(),
                                     [](const std::string& w) { return w.find("repeats itself") != std::string::npos; });
    const cv::Size frameSize(640, 480);
    int inView = 0, found = 0;
    // Restarts for every page and goes up by one per condition, so a given condition uses the same
    // seed for all pages.
    std::uint64_t seed = 900;
    for (const SequenceCondition& c : benchConditions()) {
        const SequenceRenderer renderer(p.image, c, frameSize, frames, seed++);
        // A new analyzer for each condition, so that nothing followed in the last sequence carries
        // over.
        FrameAnalyzer analyzer(dataset, SequenceRenderer::kFieldOfView);
        for (int i = 0; i < frames; ++i) {
            const SequenceFrame f = renderer.render(i);
            analyzer.process(f.image, {true});
            // The frame has already been processed: the analyzer sees the whole sequence,
            // including the page's absence, and only the counting leaves such frames out.
            if (f.visibleShare < kInViewShare) continue;
            ++inView;
            const auto& view = analyzer.views()[0];
            found += view.pose && cornerError(view.pose->corners, f.corners) < kSuccessPx ? 1 : 0;
        }
    }
    // Zero when no frame counted, which keeps NaN out of the ranking.
    r.found = inView > 0 ? static_cast<double>(found) / inView : 0;
    return r;
}

}  // namespace

RatingStudy runRatingStudy(const std::string& photoDir, int frames, int threads) {
    RatingStudy study;
    const std::vector<StudyPage> pages = studyPages(photoDir);
    // Sized before the threads start, so the slots never move and each worker can write its own
    // without a lock.
    study.pages.resize(pages.size());
    // Nothing here is timed: the pages are shared out over a few threads.
    std::atomic<std::size_t> next{0};
    std::mutex log;
    const auto work = [&] {
        // The atomic increment hands out each index once; a worker ends when it draws one past the
        // last page.
        for (std::size_t i = next++; i < pages.size(); i = next++) {
            study.pages[i] = ratePage(pages[i], frames);
            // Guards only the output. Lines appear in the order pages finish, while the results
            // keep the order of `pages`.
            const std::lock_guard<std::mutex> lock(log);
            std::cerr << "  rating study: " << study.pages[i].name << " rates " << study.pages[i].rating << ", found " << study.pages[i].found
                      << "\n";
        }
    };
    std::vector<std::thread> pool;
    // At least one worker runs, even when `threads` is zero or negative.
    for (int t = 0; t < std::max(1, threads); ++t) pool.emplace_back(work);
    for (std::thread& t : pool) t.join();
    std::vector<double> rating, found;
    for (const RatedPage& r : study.pages) {
        rating.push_back(r.rating);
        found.push_back(r.found);
    }
    study.rankCorrelation = spearman(rating, found);
    return study;
}

}  // namespace arbook
