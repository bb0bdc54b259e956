/*
 * Checks a whole book without running it and gathers what it finds in one Findings record.
 * checkBook opens the catalogue, reads the target names of the tracker datasets, then has one
 * SceneChecker stage each scene, look at its image targets and probe the files it names. The
 * datasets have to be read first, because the scenes' target names are compared with them.
 * Problems are collected rather than ending the check, and are printed together at the end, errors
 * before warnings.
 */
#include "check/BookCheck.h"

#include <algorithm>
#include <map>
#include <ostream>
#include <set>

#include "platform/AssetProbe.h"
#include "platform/Registry.h"
#include "platform/SceneLoader.h"
#include "platform/Settings.h"
#include "platform/Suggest.h"
#include "platform/tracker/TrackerFiles.h"

namespace arbook {

namespace {

struct Findings {
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
};

// The targets of the book's datasets; `loaded` is false when the book names no dataset that loads
// (then target names cannot be checked).
struct Datasets {
    std::vector<std::string> bases;
    std::vector<std::string> names;
    bool loaded = false;
};

Datasets checkDatasets(const Book& book, const std::string& catalogue, AssetProbe& probe, Findings& found) {
    Datasets d;
    const auto it = book.settings().find("tracker.files");
    // Without the setting nothing is reported here; `loaded` stays false, and inspect turns that
    // into a warning when a scene has a named image target.
    if (it == book.settings().end()) return d;
    const std::string where = catalogue + ": settings.tracker.files";
    for (const std::string& entry : trackerFileEntries(it->second)) {
        if (!isContainedPath(entry)) {
            found.errors.push_back(where + ": \"" + entry + "\" must be a path inside the book");
        } else if (!book.hasFile(entry)) {
            found.errors.push_back(where + ": \"" + entry + "\" does not exist in the book");
        }
    }
    // A dataset is a pair of files, so this second pass works on base names. A listed .dat that is
    // missing can therefore be reported twice: above as an entry, and here as a dataset lacking
    // one half. A dataset that fails is skipped and the others are still read.
    for (const std::string& base : trackerDatasetBases(it->second)) {
        if (!book.hasFile(base + ".xml") || !book.hasFile(base + ".dat")) {
            found.errors.push_back(where + ": the dataset \"" + base + "\" needs both " + base + ".xml and " + base +
                                   ".dat; its targets are never tracked");
            continue;
        }
        std::string error;
        auto names = probe.datasetTargets(*book.resolve(base), error);
        if (!names) {
            found.errors.push_back(where + ": the dataset \"" + base + "\" does not load: " + error);
            continue;
        }
        d.bases.push_back(base);
        d.names.insert(d.names.end(), names->begin(), names->end());
        // One dataset that loads is enough to switch on the lookup of target names in inspect.
        d.loaded = true;
    }
    return d;
}

std::string joined(const std::vector<std::string>& list) {
    std::string s;
    for (const auto& x : list) s += (s.empty() ? "" : ", ") + x;
    return s;
}

// One checker serves all scenes of a book, because the cached verdicts and the one-time warning
// are shared between them. It holds references, so the book, probe, datasets and findings must
// outlive it.
class SceneChecker {
public:
    SceneChecker(const Book& book, AssetProbe& probe, const Datasets& datasets, Findings& found)
        : book_(book), probe_(probe), datasets_(datasets), found_(found) {}

    void check(const std::string& file) {
        // A fresh App for each scene keeps what one scene stages out of the next.
        App app;
        book_.applySettings(app.settings());
        SceneProblems problems;
        problems.inspect = [&](Component& c, const TypeInfo& type, const std::string& location) {
            inspect(c, type, location, problems);
        };
        SceneLoader::stageFile(app, book_, file, problems);
        // Probing waits until staging has filled the asset list, and must come before `problems`
        // is copied into found_, or the asset errors would be lost.
        for (const auto& use : problems.assets) checkAsset(use, problems);
        found_.errors.insert(found_.errors.end(), problems.errors.begin(), problems.errors.end());
        found_.warnings.insert(found_.warnings.end(), problems.warnings.begin(), problems.warnings.end());
    }

private:
    void inspect(Component& c, const TypeInfo& type, const std::string& location, SceneProblems& problems) {
        if (type.name != "ImageTarget") return;
        const FieldInfo* f = type.field("targetName");
        if (!f) return;
        // The value is read through the field's type description as JSON; anything but a string
        // counts as an empty name.
        const Json v = f->save(f->self(c));
        const std::string name = v.is_string() ? v.get<std::string>() : std::string();
        if (name.empty()) {
            problems.errors.push_back(location + ".targetName: is empty; the page is never tracked");
        } else if (!datasets_.loaded) {
            // Without a dataset each image target would repeat the same complaint, so the first
            // one speaks for the whole book.
            if (!warnedNoDatasets_) {
                problems.warn(location + ".targetName",
                              "the book's setting \"tracker.files\" names no dataset that loads, so \"" + name +
                                  "\" cannot be tracked by a camera");
                warnedNoDatasets_ = true;
            }
        } else if (std::find(datasets_.names.begin(), datasets_.names.end(), name) == datasets_.names.end()) {
            problems.errors.push_back(location + ".targetName: \"" + name + "\" is no target of the book's datasets (" +
                                      joined(datasets_.bases) + "); the page is never tracked" +
                                      didYouMean(name, datasets_.names));
        }
    }

    void checkAsset(const SceneProblems::AssetUse& use, SceneProblems& problems) {
        const AssetKind kind = assetKindOf(use.path);
        if (kind == AssetKind::Other) return;
        // The kind follows from the path, so the path alone is enough as the key. Only the verdict
        // is cached, not the report: a broken picture used in three places is probed once and
        // gives three errors, one per location.
        auto it = verdicts_.find(use.path);
        if (it == verdicts_.end()) {
            const auto file = book_.resolve(use.path);
            it = verdicts_.emplace(use.path, file ? probe_.probe(kind, *file, book_.dir()) : "is outside the book").first;
        }
        if (!it->second.empty()) problems.errors.push_back(use.location + ": \"" + use.path + "\" " + it->second);
    }

    const Book& book_;
    AssetProbe& probe_;
    const Datasets& datasets_;
    Findings& found_;
    std::map<std::string, std::string> verdicts_;  // path -> why it fails (empty: fine)
    bool warnedNoDatasets_ = false;
};

}  // namespace

int checkBook(const std::filesystem::path& dir, AssetProbe& probe, std::ostream& out, std::ostream& err) {
    Findings found;
    // Catalogue errors go straight into found.errors and need not keep a book from being returned.
    // Without a book the scene count stays 0 and the summary falls back to the folder's name.
    auto book = Book::openPartly(dir, found.errors);
    std::size_t scenes = 0;
    if (book) {
        const Datasets datasets = checkDatasets(*book, (dir / "book.json").string(), probe, found);
        // A verdict per file is kept across scenes: a video used by many scenes is opened once.
        SceneChecker checker(*book, probe, datasets, found);
        for (const auto& [name, file] : book->scenes()) {
            checker.check(file);
            ++scenes;
        }
    }
    for (const auto& e : found.errors) err << "error: " << e << "\n";
    for (const auto& w : found.warnings) err << "warning: " << w << "\n";
    out << (book ? book->name() : dir.filename().string()) << ": " << scenes << " scene(s), " << found.errors.size()
        << " error(s), " << found.warnings.size() << " warning(s)\n";
    return found.errors.empty() ? 0 : 1;
}

}  // namespace arbook
