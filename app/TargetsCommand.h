#pragma once
// `arbook targets build`: makes a tracker dataset (NAME.xml and NAME.dat) from page images, rating
// each page's trackability.

#include <iosfwd>
#include <string>
#include <vector>

namespace arbook {

struct TargetsBuildOptions {
    std::vector<std::string> images;  // page images; each target is named after its file, without extension
    std::string out;                  // DIR/NAME: the dataset's base path (a ".xml" or ".dat" ending is dropped)
    double widthMetres = 0.21;        // printed width of every page
    int warnBelow = 40;               // pages rated below this get a warning
    bool explain = false;             // print the parts of each page's rating
    std::string show;                 // a folder to write each page into with its features drawn; empty: none
};

// Builds the dataset: a progress bar on `err` (one line redrawn when `terminal`, else a line per page),
// each page's rating on `out` (with its parts when `explain`), a warning on `err` per page below the
// threshold or repeating itself, a note when an existing dataset is replaced; each page with its
// features drawn into `show` when given. Creates DIR (and `show`) when missing. Returns 0, or 1 with the reason on `err` for a missing or unreadable image, a bad option,
// two images of one name, or a DIR that cannot be made or written.
int buildTargets(const TargetsBuildOptions& options, std::ostream& out, std::ostream& err, bool terminal);

}  // namespace arbook
