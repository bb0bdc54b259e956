#pragma once
// `arbook targets build`: makes a tracker dataset (NAME.xml and NAME.dat) from page images, rating
// each page's trackability.

#include <iosfwd>
#include <string>
#include <vector>

namespace arbook {

struct TargetsBuildOptions {
    std::vector<std::string> images;  // page images; each target is named after its file, without extension
    std::string out;                  // DIR/NAME: the dataset's base path
    double widthMetres = 0.21;        // printed width of every page
    int warnBelow = 40;               // pages rated below this get a warning
};

// Builds the dataset: a progress bar on `err` (one line redrawn when `terminal`, else a line per page),
// each page's rating on `out`, a warning on `err` per page below the threshold. Creates DIR when it is
// missing. Returns 0, or 1 with the reason on `err` for a missing or unreadable image, a bad option,
// two images of one name, or a DIR that cannot be made or written.
int buildTargets(const TargetsBuildOptions& options, std::ostream& out, std::ostream& err, bool terminal);

}  // namespace arbook
