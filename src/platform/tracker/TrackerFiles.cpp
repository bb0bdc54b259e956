/*
 * Splits a comma-separated setting into trimmed entries, then reduces those to dataset names
 * without their extension, so that a .dat and .xml pair counts once.
 */
#include "platform/tracker/TrackerFiles.h"

#include <algorithm>

namespace arbook {

std::vector<std::string> trackerFileEntries(const std::string& files) {
    std::vector<std::string> entries;
    std::size_t begin = 0;
    while (begin <= files.size()) {
        std::size_t end = files.find(',', begin);
        if (end == std::string::npos) end = files.size();
        std::string entry = files.substr(begin, end - begin);
        // An entry of blanks only is erased whole here; the next line then erases from npos + 1,
        // which wraps to 0, and stays valid.
        entry.erase(0, entry.find_first_not_of(" \t"));
        entry.erase(entry.find_last_not_of(" \t") + 1);
        if (!entry.empty()) entries.push_back(std::move(entry));
        begin = end + 1;
    }
    return entries;
}

std::vector<std::string> trackerDatasetBases(const std::string& files) {
    std::vector<std::string> bases;
    for (const std::string& entry : trackerFileEntries(files)) {
        for (const char* ext : {".dat", ".xml"}) {
            // The size test keeps a bare ".dat" from yielding an empty base.
            if (entry.size() > 4 && entry.compare(entry.size() - 4, 4, ext) == 0) {
                std::string base = entry.substr(0, entry.size() - 4);
                if (std::find(bases.begin(), bases.end(), base) == bases.end()) bases.push_back(std::move(base));
            }
        }
    }
    return bases;
}

}  // namespace arbook
