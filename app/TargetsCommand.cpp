/*
 * Turns page images into a tracker dataset and reports how well the pages can be tracked.
 * buildTargets checks the options, reads the images into DatasetPage records, makes sure the
 * output folder can be written, and hands the pages to buildDataset, which calls back for
 * progress. Ratings and, on request, pictures of the features are then matched to the pages by
 * index, so the page order must stay fixed from reading to the end. Results go to `out`; progress,
 * warnings and errors go to `err`.
 */
#include "TargetsCommand.h"

#include <filesystem>
#include <fstream>
#include <opencv2/features2d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <ostream>
#include <set>
#include <stdexcept>
#include <system_error>
#include <cmath>
#include <string>

#include "backends/opencv/DatasetBuilder.h"
#include "backends/opencv/DatasetError.h"

namespace arbook {

namespace fs = std::filesystem;

namespace {

// Reads every image, or names the first that cannot be read.
bool readPages(const TargetsBuildOptions& options, const fs::path& dir, std::vector<DatasetPage>& pages, std::ostream& err) {
    // Names taken so far. A name drops folder and extension, so a/page1.png and b/page1.jpg both
    // give page1 and the second is refused.
    std::set<std::string> names;
    for (const std::string& image : options.images) {
        std::error_code ec;
        if (!fs::is_regular_file(image, ec)) {
            err << "error: cannot read image " << image << ": no such file\n";
            return false;
        }
        DatasetPage page;
        // imread returns an empty matrix for a file it cannot decode but can also throw; the catch
        // empties the pixels so that both cases end in the one check below.
        try {
            page.pixels = cv::imread(image, cv::IMREAD_GRAYSCALE);
        } catch (const cv::Exception&) {
            page.pixels.release();
        }
        if (page.pixels.empty()) {
            err << "error: cannot read image " << image << ": not an image file that can be decoded\n";
            return false;
        }
        page.name = fs::path(image).stem().string();
        if (!names.insert(page.name).second) {
            err << "error: two images give the target name \"" << page.name << "\" (" << image << ")\n";
            return false;
        }
        page.width = options.widthMetres;
        // The dataset records its images relative to its own folder.
        page.image = fs::absolute(image).lexically_normal().lexically_relative(fs::absolute(dir).lexically_normal()).generic_string();
        pages.push_back(std::move(page));
    }
    return true;
}

// Makes `dir` if needed and checks that files can be written in it.
bool prepareFolder(const fs::path& dir, std::ostream& err) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        err << "error: cannot make the output folder " << dir.string() << ": " << (ec ? ec.message() : "not a folder") << "\n";
        return false;
    }
    // A small file is really written, because the folder's existence says nothing about the right
    // to write in it. buildTargets does this before the build, so a refusal costs no work.
    const fs::path probe = dir / ".arbook-targets-probe";
    bool writable = false;
    {
        // The inner block closes the file before the remove below; Windows does not delete a file
        // that is still open in this way.
        std::ofstream file(probe);
        writable = file.good() && (file << "x").good();
    }
    fs::remove(probe, ec);
    if (!writable) {
        err << "error: cannot write in the output folder " << dir.string() << "\n";
        return false;
    }
    return true;
}

void drawProgress(std::ostream& err, bool terminal, std::size_t done, std::size_t total, const std::string& name) {
    if (!terminal) {
        err << "built " << done << "/" << total << ": " << name << "\n";
        return;
    }
    constexpr std::size_t kBar = 30;
    // Integer division rounds down: 1 of 4 pages fills 30 / 4 = 7 places, and the bar is full only
    // when `done` reaches `total`. A total of 0 gives a full bar instead of a division by zero.
    // `done` must not exceed `total`, or kBar - filled would wrap round to a huge count.
    const std::size_t filled = total ? done * kBar / total : kBar;
    // "\x1b[K" clears what a longer name left on the line.
    err << "\r[" << std::string(filled, '#') << std::string(kBar - filled, ' ') << "] " << done << "/" << total << " "
        << name << "\x1b[K" << (done == total ? "\n" : "") << std::flush;
}

// `name` without a ".xml" or ".dat" ending: both name the dataset whose two files are written.
std::string datasetBase(const std::string& name) {
    // One ending at most is dropped, and case matters: TrackerData/Pages.dat gives
    // TrackerData/Pages, while Pages.XML stays as it is. The strict size test keeps a name that is
    // nothing but the ending from becoming empty.
    for (const char* ext : {".xml", ".dat"}) {
        const std::size_t n = std::char_traits<char>::length(ext);
        if (name.size() > n && name.compare(name.size() - n, n, ext) == 0) return name.substr(0, name.size() - n);
    }
    return name;
}

// Writes each page as the dataset sees it (grey, scaled) with its features drawn, as DIR/NAME.png.
bool showFeatures(const std::vector<DatasetPage>& pages, const TargetDataset& dataset, const fs::path& dir, std::ostream& out,
                  std::ostream& err) {
    if (!prepareFolder(dir, err)) return false;
    for (std::size_t i = 0; i < pages.size() && i < dataset.targets().size(); ++i) {
        // The keypoints belong to the normalised image, so the page is normalised again before
        // drawing; on the original pixels the circles could land in the wrong place.
        cv::Mat grey = normalisePageImage(pages[i].pixels), picture;
        cv::cvtColor(grey, picture, cv::COLOR_GRAY2BGR);
        // Circles as large as the feature's patch at its scale, with its orientation.
        cv::drawKeypoints(picture, dataset.targets()[i].keypoints, picture, cv::Scalar(0, 160, 255), cv::DrawMatchesFlags::DRAW_RICH_KEYPOINTS |
                                                                                                       cv::DrawMatchesFlags::DRAW_OVER_OUTIMG);
        const fs::path file = dir / (pages[i].name + ".png");
        bool written = false;
        try {
            written = cv::imwrite(file.string(), picture);
        } catch (const cv::Exception&) {
            written = false;
        }
        if (!written) {
            err << "error: cannot write " << file.string() << "\n";
            return false;
        }
        out << "features of " << pages[i].name << " drawn in " << file.string() << "\n";
    }
    return true;
}

}  // namespace

int buildTargets(const TargetsBuildOptions& options, std::ostream& out, std::ostream& err, bool terminal) {
    if (options.images.empty()) {
        err << "error: no page images given\n";
        return 1;
    }
    // Written as !(x > 0) so that NaN, for which the comparison is false, is refused as well.
    if (!(options.widthMetres > 0) || options.widthMetres > 10) {
        err << "error: --width-m must be a width in metres above 0 (and at most 10)\n";
        return 1;
    }
    if (options.warnBelow < 0 || options.warnBelow > 100) {
        err << "error: --warn-below must be 0 to 100\n";
        return 1;
    }
    const std::string baseName = datasetBase(options.out);
    const fs::path base(baseName);
    if (baseName.empty() || base.filename().empty() || base.filename() == "." || base.filename() == "..") {
        err << "error: --out must be DIR/NAME, the dataset's path without extension\n";
        return 1;
    }
    const fs::path dir = base.has_parent_path() ? base.parent_path() : fs::path(".");
    std::vector<DatasetPage> pages;
    // Images are read first, so a bad image fails before any folder is made.
    if (!readPages(options, dir, pages, err) || !prepareFolder(dir, err)) return 1;

    std::error_code ec;
    // Asked before the build, since afterwards the two files exist either way. One of them is
    // enough to count as a replacement.
    const bool replacing = fs::exists(baseName + ".xml", ec) || fs::exists(baseName + ".dat", ec);
    DatasetBuildReport report;
    try {
        report = buildDataset(pages, base.string(), [&](std::size_t done, std::size_t total) {
            // `done` counts finished pages, so the page just built is at done - 1; the bounds
            // leave the name empty when `done` is 0.
            drawProgress(err, terminal, done, total, done > 0 && done <= pages.size() ? pages[done - 1].name : "");
        }, options.warnBelow);
    } catch (const DatasetError& e) {
        // A progress bar cut short has no line end yet, so on a terminal the message starts with
        // one.
        err << (terminal ? "\n" : "") << "error: " << e.what() << "\n";
        return 1;
    } catch (const std::invalid_argument& e) {
        err << (terminal ? "\n" : "") << "error: " << e.what() << "\n";
        return 1;
    }
    for (std::size_t i = 0; i < pages.size() && i < report.ratings.size(); ++i) {
        out << pages[i].name << ": trackability " << report.ratings[i] << "\n";
        if (options.explain && i < report.parts.size()) {
            const TrackabilityRating& r = report.parts[i];
            // Shares are fractions of 1, rounded to the nearest percent: 0.456 prints as 46%. The
            // weights written into the text below (40, 25, 20 and 15, together 100) are fixed
            // words and have to be kept in step with the rating's formula by hand.
            const auto percent = [](double share) { return std::to_string(static_cast<int>(std::lround(100 * share))) + "%"; };
            out << "  seen again: " << percent(r.seen) << " of the " << kTrackabilitySeenCount
                << " features found again in camera views of the page (small and tilted, smeared, dim; 40% of the rating)\n"
                << "  features: " << percent(r.count) << " of the " << kTrackabilityGoodCount << " a well-textured page gives (25%)\n"
                << "  spread: " << percent(r.spread) << " of the page's 6x6 cells hold a fair share of them (20%)\n"
                << "  distinct: " << percent(r.distinct) << " of them unlike every other feature of the page (15%"
                << (repetitive(r) ? "; below 50%: repetition, the whole rating is scaled down" : "") << ")\n";
        }
    }
    for (const std::string& w : report.warnings) err << "warning: " << w << "\n";
    out << "wrote " << base.string() << ".xml and " << base.string() << ".dat (" << pages.size() << " target(s))"
        << (replacing ? ", replacing the dataset that was there" : "") << "\n";
    // The dataset is already written at this point, so a failure here returns 1 but leaves it in
    // place.
    if (!options.show.empty() && !showFeatures(pages, report.dataset, options.show, out, err)) return 1;
    return 0;
}

}  // namespace arbook
