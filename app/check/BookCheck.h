#pragma once
// `arbook check BOOK`: everything about a book that would go wrong when it runs, found before it
// runs. The catalogue (book.json) and every scene it names are loaded as the app loads them (every
// scene, even when others or some catalogue entries are bad); then the files the scenes name are
// opened with the run's own decoders (through an AssetProbe), the tracker datasets of the setting
// "tracker.files" are loaded, and every ImageTarget's targetName is looked up in them.
//
// Each problem is one line on `err`: "error: LOCATION: WHAT" (the run would fail or a part would be
// dead) or "warning: LOCATION: WHAT" (it loads but will not work as meant); then one summary line on
// `out`. Exit code 0 without errors (warnings allowed), 1 with any.

#include <filesystem>
#include <iosfwd>

namespace arbook {

class AssetProbe;

int checkBook(const std::filesystem::path& dir, AssetProbe& probe, std::ostream& out, std::ostream& err);

}  // namespace arbook
