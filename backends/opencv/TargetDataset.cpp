/*
 * Turns a list of page targets into a searchable dataset and moves it to and from a pair of files.
 * Building from targets checks them and computes a fresh descriptor index, while loading parses
 * both files, matches their targets by position and restores the index from its stored tables.
 * Either way the index is filled from per-target lists in the order of the targets, so a target's
 * position is what ties the two together. File and consistency failures surface as DatasetError
 * carrying the path concerned.
 */
#include "backends/opencv/TargetDataset.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <stdexcept>

#include "backends/opencv/DatasetDat.h"
#include "backends/opencv/DatasetError.h"
#include "backends/opencv/DatasetXml.h"
#include "backends/opencv/OrbFeatures.h"

namespace arbook {

namespace {

// A target without descriptors still gets an entry, a matrix of no rows but the usual column
// count, so later targets keep their positions.
std::vector<cv::Mat> descriptorsOf(const std::vector<DatasetTarget>& targets) {
    std::vector<cv::Mat> d;
    for (const DatasetTarget& t : targets) {
        d.push_back(t.descriptors.empty() ? cv::Mat(0, kDescriptorBytes, CV_8U) : t.descriptors);
    }
    return d;
}

std::vector<std::vector<cv::KeyPoint>> keypointsOf(const std::vector<DatasetTarget>& targets) {
    std::vector<std::vector<cv::KeyPoint>> k;
    for (const DatasetTarget& t : targets) k.push_back(t.keypoints);
    return k;
}

std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw DatasetError(path, "cannot be opened");
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw DatasetError(path, "read failed");
    return bytes;
}

// Errors name the final path, not the temporary one, since that is the file the caller asked for.
void writeWhole(const std::string& path, const std::string& bytes) {
    // Written beside the target and renamed over it, so that a failed write leaves the old file whole.
    const std::string temp = path + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) throw DatasetError(path, "cannot be written");
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Flushed before the check, so that a failure to write out buffered bytes is seen here.
        // The enclosing block then closes the file before it is renamed.
        out.flush();
        if (!out) {
            std::remove(temp.c_str());
            throw DatasetError(path, "write failed");
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        throw DatasetError(path, "cannot be replaced");
    }
}

}  // namespace

TargetDataset::TargetDataset(std::vector<DatasetTarget> targets) : targets_(std::move(targets)) {
    std::set<std::string> names;
    for (const DatasetTarget& t : targets_) {
        if (t.name.empty()) throw std::invalid_argument("a dataset target has no name");
        if (!names.insert(t.name).second) throw std::invalid_argument("dataset target name \"" + t.name + "\" repeated");
        // Written as a negated comparison so that NaN is refused as well as zero and negative
        // widths; infinity needs the second test.
        if (!(t.width > 0) || !std::isfinite(t.width)) throw std::invalid_argument("dataset target \"" + t.name + "\" has no positive width");
        // Row i describes keypoint i, so 200 keypoints need exactly 200 rows. A target with no
        // descriptors skips this check.
        if (!t.descriptors.empty() && (t.descriptors.type() != CV_8U || t.descriptors.cols != kDescriptorBytes ||
                                       t.descriptors.rows != static_cast<int>(t.keypoints.size()))) {
            throw std::invalid_argument("dataset target \"" + t.name + "\" has descriptors that do not fit its keypoints");
        }
    }
    index_ = DescriptorIndex::build(descriptorsOf(targets_));
    index_.setPlaces(keypointsOf(targets_));
}

int TargetDataset::find(const std::string& name) const {
    for (std::size_t i = 0; i < targets_.size(); ++i) {
        if (targets_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

TargetDataset TargetDataset::load(const std::string& base) {
    const std::string xmlPath = base + ".xml";
    const std::string datPath = base + ".dat";
    const std::vector<XmlTarget> listed = readDatasetXml(readWhole(xmlPath), xmlPath, kVersion);
    DatContents dat = readDatasetDat(readWhole(datPath), datPath, kVersion);
    // Equal counts are settled first, because the loop below indexes both lists with the same i.
    if (dat.targets.size() != listed.size()) {
        throw DatasetError(datPath, "holds " + std::to_string(dat.targets.size()) + " targets but " + xmlPath + " lists " +
                                        std::to_string(listed.size()));
    }
    for (std::size_t i = 0; i < listed.size(); ++i) {
        if (dat.targets[i].name != listed[i].name) {
            throw DatasetError(datPath, "target " + std::to_string(i + 1) + " is \"" + dat.targets[i].name + "\" but " +
                                            xmlPath + " lists \"" + listed[i].name + "\"");
        }
        // Width and image are taken from the XML list, replacing whatever the parsed target held.
        dat.targets[i].width = listed[i].width;
        dat.targets[i].image = listed[i].image;
    }
    try {
        DescriptorIndex index = DescriptorIndex::fromTables(descriptorsOf(dat.targets), std::move(dat.tables));
        index.setPlaces(keypointsOf(dat.targets));
        // The targets are moved out last, as the two index steps above still read them. This
        // constructor keeps the restored index instead of building another.
        return TargetDataset(std::move(dat.targets), std::move(index));
    } catch (const std::invalid_argument& e) {
        throw DatasetError(datPath, e.what());
    }
}

void TargetDataset::save(const std::string& base) const {
    std::vector<XmlTarget> listed;
    for (const DatasetTarget& t : targets_) listed.push_back({t.name, t.width, t.image});
    writeWhole(base + ".dat", writeDatasetDat(targets_, index_, kVersion));
    writeWhole(base + ".xml", writeDatasetXml(listed, kVersion));
}

}  // namespace arbook
