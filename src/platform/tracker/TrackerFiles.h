#pragma once
// The setting "tracker.files": comma-separated paths of the book's tracker dataset files, each
// dataset a NAME.xml (its list of targets) beside a NAME.dat (their features).

#include <string>
#include <vector>

namespace arbook {

// The entries of the setting, trimmed, empty ones dropped, in order.
std::vector<std::string> trackerFileEntries(const std::string& files);

// The dataset base paths (without extension) named by the setting: its ".dat" and ".xml" entries,
// each base once, in order.
std::vector<std::string> trackerDatasetBases(const std::string& files);

}  // namespace arbook
