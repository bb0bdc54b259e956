/*
 * Turns measured benchmark results into JSON, text tables and a list of aims met or missed. The
 * list built in figures() drives the metric columns of the table, the metric fields of the JSON
 * records and the published keys, so these stay in step. A missing figure travels as NaN until it
 * is written, when number makes it null and format makes it a dash. Fresh detections are pooled
 * per resolution by one function that the JSON, the table and the aims share. Nothing here
 * measures anything or changes its inputs.
 */
#include "bench/tracker/BenchReport.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <iomanip>
#include <sstream>

namespace arbook {
namespace {

// One metric: key names its JSON field, label heads its table column, and get reads it from either
// tracker's metrics, giving NaN when there is no figure to show.
struct Figure {
    const char* key;
    const char* label;
    std::function<double(const SequenceMetrics&)> get;
    bool lowerIsBetter;
};

// Built on the first call and shared afterwards; the order here is the column order. A
// firstDetectFrames of 0 or less becomes NaN, because as a plain number it would read as the
// fastest possible detection.
const std::vector<Figure>& figures() {
    static const std::vector<Figure> all = {
        {"success", "success", [](const SequenceMetrics& m) { return m.success; }, false},
        {"p5", "p@5px", [](const SequenceMetrics& m) { return m.p5; }, false},
        {"p15", "p@15px", [](const SequenceMetrics& m) { return m.p15; }, false},
        {"first_detect_frames", "first", [](const SequenceMetrics& m) { return m.firstDetectFrames > 0 ? double(m.firstDetectFrames) : NAN; }, true},
        {"median_corner_px", "corner", [](const SequenceMetrics& m) { return m.medianCornerPx; }, true},
        {"jitter_px", "jitter", [](const SequenceMetrics& m) { return m.jitterPx; }, true},
        {"status_accuracy", "status", [](const SequenceMetrics& m) { return m.statusAccuracy; }, false},
        {"detect_ms_p50", "det50", [](const SequenceMetrics& m) { return m.detectMsP50; }, true},
        {"detect_ms_p95", "det95", [](const SequenceMetrics& m) { return m.detectMsP95; }, true},
        {"track_ms_p50", "trk50", [](const SequenceMetrics& m) { return m.trackMsP50; }, true},
        {"track_ms_p95", "trk95", [](const SequenceMetrics& m) { return m.trackMsP95; }, true},
    };
    return all;
}

// JSON has no way to write NaN or infinity, so both become null.
nlohmann::json number(double v) { return std::isfinite(v) ? nlohmann::json(v) : nlohmann::json(nullptr); }

// fmt must take exactly one double. Text beyond 31 characters is cut off by the buffer size.
std::string format(const char* fmt, double v) {
    if (!std::isfinite(v)) return "-";
    char buf[32];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

// Joins both values and, when both are finite and ours is not zero, the baseline divided by ours.
// With ms set, 2 and 50 give "2.0/50.0 x25.00"; a missing baseline gives "2.0/-" with no ratio.
// For times a ratio above 1 favours ours, for shares such as success one below 1 does.
std::string cell(double ours, double base, bool ms) {
    const char* fmt = ms ? "%.1f" : "%.2f";
    std::string s = format(fmt, ours) + "/" + format(fmt, base);
    if (std::isfinite(ours) && std::isfinite(base) && ours != 0) s += " x" + format("%.2f", base / ours);
    return s;
}

// The record of `condition` at `resolution`, or nullptr.
const ConditionResult* find(const std::vector<ConditionResult>& results, const std::string& condition, const std::string& resolution) {
    // The first match wins. The pointer refers into results, so it holds only while that vector is
    // alive and unchanged.
    for (const auto& r : results) {
        if (r.condition == condition && r.resolution == resolution) return &r;
    }
    return nullptr;
}

// A measurement that is not finite prints n/a whatever met says, so callers can compare a NaN
// without checking it first.
void aim(std::ostringstream& out, const std::string& what, double measured, bool met) {
    out << (std::isfinite(measured) ? (met ? "  met   " : "  MISSED") : "  n/a   ") << "  " << what << ": " << format("%.3f", measured) << "\n";
}

}  // namespace

// Collects the single timings instead of averaging each record's percentiles, so a percentile
// taken from the result covers every detection at this resolution. Records at other resolutions
// are passed over.
FreshDetections freshDetections(const std::vector<ConditionResult>& results, const std::string& resolution) {
    FreshDetections f;
    for (const ConditionResult& r : results) {
        if (r.resolution != resolution) continue;
        f.ms.insert(f.ms.end(), r.freshDetectMs.begin(), r.freshDetectMs.end());
        for (bool found : r.freshDetectFound) f.found += found ? 1 : 0;
    }
    return f;
}

nlohmann::json realPairsJson(const std::vector<RealPairResult>& pairs) {
    nlohmann::json out = nlohmann::json::array();
    // Null covers both an absent error and one that is not finite.
    const auto error = [](const std::optional<double>& e) { return e ? number(*e) : nlohmann::json(nullptr); };
    for (const RealPairResult& p : pairs) {
        out.push_back({{"name", p.name}, {"available", p.available}, {"found", p.found}, {"corner_error_px", error(p.cornerError)},
                       {"baseline_found", p.baselineFound}, {"baseline_corner_error_px", error(p.baselineCornerError)}});
    }
    return out;
}

std::string realPairsTable(const std::vector<RealPairResult>& pairs) {
    std::ostringstream out;
    out << "Real photographs (ours / baseline; corner error in px where the pair has a ground truth):\n";
    for (const RealPairResult& p : pairs) {
        out << "  " << p.name << ": ";
        // Without its pictures a pair has no outcome, so it gets this notice in place of "not
        // found", which would read as a failure of the trackers.
        if (!p.available) {
            out << "pictures not found (install opencv-doc: scripts/install-bench-deps.sh)\n";
            continue;
        }
        // The error is added only when the pair has a ground truth and an error was measured;
        // found or not is printed either way.
        const auto said = [&](bool found, const std::optional<double>& e) {
            std::string s = found ? "found" : "not found";
            if (p.hasTruth && e) s += " " + format("%.2f", *e) + " px";
            return s;
        };
        out << said(p.found, p.cornerError) << " / " << said(p.baselineFound, p.baselineCornerError) << "\n";
    }
    return out.str();
}

nlohmann::json ratingStudyJson(const RatingStudy& study) {
    nlohmann::json out = nlohmann::json::array();
    for (const RatedPage& p : study.pages) {
        // The rating and the warning are written as they are, while the measured shares pass
        // through number and may be null.
        out.push_back({{"name", p.name}, {"rating", p.rating}, {"seen", number(p.seen)}, {"count", number(p.count)}, {"spread", number(p.spread)},
                       {"distinct", number(p.distinct)}, {"repetition_warning", p.repetitionWarned}, {"found", number(p.found)}});
    }
    return out;
}

std::string ratingStudyTable(const RatingStudy& study) {
    // Sorts a copy, as the study is const and its own order is what ratingStudyJson writes. The
    // stable sort keeps pages with equal shares in study order.
    std::vector<RatedPage> pages = study.pages;
    std::stable_sort(pages.begin(), pages.end(), [](const RatedPage& a, const RatedPage& b) { return a.found < b.found; });
    std::ostringstream out;
    out << "Rating against frames found (640x480, every condition; " << pages.size() << " pages):\n";
    for (const RatedPage& p : pages) {
        // The left alignment stays in force on the stream until changed, so it is set back to
        // right before the rating; setw lasts for one item only.
        out << "  " << std::left << std::setw(18) << p.name << std::right << " rating " << std::setw(3) << p.rating << " (seen " << format("%.2f", p.seen) << ", count " << format("%.2f", p.count)
            << ", spread " << format("%.2f", p.spread) << ", distinct " << format("%.2f", p.distinct) << ")  found " << format("%.2f", p.found)
            << (p.repetitionWarned ? "  (warned: repeats itself)" : "") << "\n";
    }
    out << "  Spearman rank correlation: " << format("%.3f", study.rankCorrelation) << "\n";
    return out.str();
}

const std::vector<std::string>& metricKeys() {
    // Filled once from figures(). posed_frames is added by hand because it is a whole-number count
    // outside that list, and resultsJson writes it by hand too; a change to one needs the other.
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        for (const Figure& f : figures()) k.emplace_back(f.key);
        k.emplace_back("posed_frames");
        return k;
    }();
    return keys;
}

nlohmann::json resultsJson(const std::vector<ConditionResult>& results, const std::vector<TargetCountResult>& counts) {
    nlohmann::json records = nlohmann::json::array();
    for (const ConditionResult& r : results) {
        nlohmann::json j = {{"condition", r.condition}, {"resolution", r.resolution}, {"tilt_deg", r.tiltDeg}};
        for (const Figure& f : figures()) {
            // Each metric is written twice, for example "p5" for ours and "baseline_p5" for the
            // baseline.
            j[f.key] = number(f.get(r.ours));
            j[std::string("baseline_") + f.key] = number(f.get(r.baseline));
        }
        j["posed_frames"] = r.ours.posedFrames;
        j["baseline_posed_frames"] = r.baseline.posedFrames;
        records.push_back(std::move(j));
    }
    nlohmann::json targetCounts = nlohmann::json::array();
    for (const TargetCountResult& c : counts) {
        targetCounts.push_back({{"targets", c.targets}, {"frames", c.frames}, {"detect_ms_p50", number(c.msP50)},
                                {"detect_ms_p95", number(c.msP95)}, {"recognised", number(c.recognised)}, {"false_pages", number(c.falsePages)},
                                {"baseline_frames", c.baselineFrames}, {"baseline_detect_ms_p50", number(c.baselineMsP50)},
                                {"baseline_detect_ms_p95", number(c.baselineMsP95)}, {"baseline_recognised", number(c.baselineRecognised)},
                                {"baseline_false_pages", number(c.baselineFalsePages)}});
    }
    nlohmann::json fresh = nlohmann::json::array();
    for (const std::string res : {"640x480", "1280x720"}) {
        const FreshDetections f = freshDetections(results, res);
        // Leaving out a resolution with no detections also keeps the found share below from
        // dividing by zero.
        if (f.ms.empty()) continue;
        fresh.push_back({{"resolution", res}, {"frames", f.ms.size()}, {"ms_p50", number(percentile(f.ms, 0.5))},
                         {"ms_p95", number(percentile(f.ms, 0.95))}, {"found", number(static_cast<double>(f.found) / f.ms.size())}});
    }
    return {{"records", records}, {"target_counts", targetCounts}, {"fresh_detections", fresh}};
}

std::string figuresTable(const std::vector<ConditionResult>& results, const std::vector<TargetCountResult>& counts) {
    std::ostringstream out;
    char line[64];
    out << "Each cell: ours/baseline xRATIO (baseline over ours; ms per frame on one core)\n";
    std::snprintf(line, sizeof line, "%-13s %-9s", "condition", "res");
    out << line;
    for (const Figure& f : figures()) {
        std::snprintf(line, sizeof line, " %-19s", f.label);
        out << line;
    }
    out << "\n";
    for (const ConditionResult& r : results) {
        std::snprintf(line, sizeof line, "%-13s %-9s", r.condition.c_str(), r.resolution.c_str());
        out << line;
        for (const Figure& f : figures()) {
            // Picks one decimal for the timing keys, such as detect_ms_p50, and for the frame
            // count; median_corner_px and the other keys get two.
            const bool ms = std::string(f.key).find("_ms_") != std::string::npos || std::string(f.key) == "first_detect_frames";
            // Pads to 19 characters but does not cut there: a longer cell pushes the rest of its
            // row to the right, up to the 63 characters the buffer holds.
            std::snprintf(line, sizeof line, " %-19s", cell(f.get(r.ours), f.get(r.baseline), ms).c_str());
            out << line;
        }
        out << "\n";
    }
    for (const std::string res : {"640x480", "1280x720"}) {
        const FreshDetections f = freshDetections(results, res);
        if (f.ms.empty()) continue;
        out << "\nFresh detections " << res << " (every 4th frame of every sequence, nothing followed): " << f.ms.size() << " frames, p50 "
            << format("%.2f", percentile(f.ms, 0.5)) << " ms, p95 " << format("%.2f", percentile(f.ms, 0.95)) << " ms, found "
            << format("%.2f", static_cast<double>(f.found) / f.ms.size());
    }
    out << "\n\nRecognition with N targets (frames where nothing is followed yet, 640x480):\n";
    for (const TargetCountResult& c : counts) {
        out << "  " << c.targets << " targets: ours p50 " << format("%.2f", c.msP50) << " ms, p95 " << format("%.2f", c.msP95)
            << " ms, recognised " << format("%.2f", c.recognised) << ", other pages " << format("%.2f", c.falsePages) << " | baseline p50 " << format("%.1f", c.baselineMsP50) << " ms, p95 "
            << format("%.1f", c.baselineMsP95) << " ms, recognised " << format("%.2f", c.baselineRecognised) << ", other pages "
            << format("%.2f", c.baselineFalsePages) << " (" << c.baselineFrames << " frames)\n";
    }
    return out.str();
}

// Works through the aims in a fixed order, first those per resolution, then those over all
// records. Where a needed record is absent, such as "scale25", "still" or one of the two target
// counts, that aim's line is left out.
std::string aimsSummary(const std::vector<ConditionResult>& results, const std::vector<TargetCountResult>& counts) {
    std::ostringstream out;
    out << "Aims:\n";
    for (const std::string res : {"640x480", "1280x720"}) {
        double track = 0;
        for (const auto& r : results) {
            if (r.resolution != res) continue;
            // Keeps the slowest condition's p95, so a single slow condition is enough to miss the
            // aim.
            if (std::isfinite(r.ours.trackMsP95)) track = std::max(track, r.ours.trackMsP95);
        }
        const double trackAim = res == "640x480" ? 3 : 6;
        aim(out, "worst tracking p95 ms at " + res + " (aim <= " + format("%.0f", trackAim) + ")", track, track <= trackAim);
        const FreshDetections fresh = freshDetections(results, res);
        if (res == "640x480") {
            // Both the time and the sample size must hold: 99 detections with a p95 of 5 ms still
            // count as missed.
            aim(out, "detection p95 ms at 640x480 over " + std::to_string(fresh.ms.size()) + " fresh detections (aim <= 12, over >= 100)",
                percentile(fresh.ms, 0.95), percentile(fresh.ms, 0.95) <= 12 && fresh.ms.size() >= 100);
        }
    }
    for (const std::string res : {"640x480", "1280x720"}) {
        if (const auto* r = find(results, "scale25", res)) {
            // Without this a page that was never detected, stored as 0, would pass the test for at
            // most 2 frames.
            const double first = r->ours.firstDetectFrames > 0 ? r->ours.firstDetectFrames : NAN;
            aim(out, "first detection frames, page filling a quarter, " + res + " (aim <= 2)", first, first <= 2);
        }
        double worst = 1;
        for (const auto& r : results) {
            // rfind with position 0 tests whether the name starts with "tilt". The limit includes
            // 60 degrees itself.
            if (r.resolution == res && r.condition.rfind("tilt", 0) == 0 && r.tiltDeg <= 60) worst = std::min(worst, r.ours.success);
        }
        aim(out, "lowest success up to 60 deg tilt, " + res + " (aim >= 0.95)", worst, worst >= 0.95);
        if (const auto* r = find(results, "still", res)) aim(out, "static jitter px, " + res + " (aim < 0.3)", r->ours.jitterPx, r->ours.jitterPx < 0.3);
    }
    double within5 = 0;
    int posed = 0;
    for (const auto& r : results) {
        // Multiplying the share by its frame count weights each record by its tracked frames. With
        // 0.9 over 100 frames and 0.5 over 10 the result is 95 / 110, about 0.86, not the plain
        // mean of 0.70.
        if (std::isfinite(r.ours.p5)) within5 += r.ours.p5 * r.ours.posedFrames;
        posed += r.ours.posedFrames;
    }
    const double p5 = posed > 0 ? within5 / posed : NAN;
    aim(out, "precision at 5 px over all tracked frames (aim >= 0.90)", p5, p5 >= 0.9);
    const TargetCountResult *ten = nullptr, *thousand = nullptr;
    for (const auto& c : counts) {
        if (c.targets == 10) ten = &c;
        if (c.targets == 1000) thousand = &c;
    }
    if (ten && thousand) {
        // Compares how the time grows with the dataset: 3 ms at 1000 targets against 2 ms at 10
        // gives 1.5, which meets the aim.
        const double ratio = thousand->msP50 / ten->msP50;
        aim(out, "recognition p50 with 1000 targets over 10 (aim <= 2)", ratio, ratio <= 2);
    }
    int ahead = 0, total = 0;
    for (const auto& r : results) {
        ++total;
        const bool faster = r.ours.allMsP50 < r.baseline.allMsP50;
        // Written as "not lower" so that equal success counts in our favour; speed must be
        // strictly better.
        const bool better = !(r.ours.success < r.baseline.success);
        ahead += faster && better ? 1 : 0;
    }
    // Met is decided on the whole counts, so 9 of 10 records shows 0.900 and is missed. With no
    // records the share is NaN and prints n/a, although 0 == 0 holds.
    aim(out, "share of records ahead of the baseline in speed (median ms over all frames) and success (aim 1)", total ? double(ahead) / total : NAN, ahead == total);
    return out.str();
}

}  // namespace arbook
