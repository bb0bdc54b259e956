#pragma once
// The ".dat" file of a tracker dataset: the recognition data of its targets, binary, little-endian.

#include <string>
#include <vector>

#include "backends/opencv/DatasetTarget.h"
#include "backends/opencv/DescriptorIndex.h"

namespace arbook {

// What a ".dat" file holds: per target its name, image size, rating, keypoints and descriptors (width
// and image come from the ".xml"), and the index tables.
struct DatContents {
    std::vector<DatasetTarget> targets;
    std::vector<DescriptorIndex::Table> tables;
};

// The file's bytes for `targets` and `index`.
std::string writeDatasetDat(const std::vector<DatasetTarget>& targets, const DescriptorIndex& index, int version);
// The whole file around `payload` (everything after the header): the header of `version` with the
// payload's length and checksum, then the payload.
std::string wrapDatasetDatPayload(const std::string& payload, int version);
// The contents of `bytes`, read from `file`. Throws DatasetError (naming `file`) for anything but a
// whole, undamaged file of this version: bad magic, other version, truncation, checksum mismatch,
// counts out of range, trailing bytes.
DatContents readDatasetDat(const std::string& bytes, const std::string& file, int version);

}  // namespace arbook
