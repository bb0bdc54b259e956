#pragma once
// The ".xml" file of a tracker dataset: the list of its targets.

#include <string>
#include <vector>

namespace arbook {

// One target as the ".xml" file lists it.
struct XmlTarget {
    std::string name;
    double width = 0;  // metres
    std::string image;
};

// The file's text for `targets`, with names and paths escaped.
std::string writeDatasetXml(const std::vector<XmlTarget>& targets, int version);
// The targets listed in `text`, the contents of `file`. Throws DatasetError (naming `file`) for text
// that is not such a list: no root element, another version, a missing or bad attribute, an empty or
// repeated name, a width that is not a positive number.
std::vector<XmlTarget> readDatasetXml(const std::string& text, const std::string& file, int version);

}  // namespace arbook
