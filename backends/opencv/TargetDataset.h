#pragma once
// A tracker dataset: the targets of a ".xml" file (name, physical width, page image) with the
// recognition data of the ".dat" file beside it (keypoints, descriptors, the descriptor index).
// docs/tracker-dataset.md describes both files.

#include <string>
#include <vector>

#include "backends/opencv/DatasetTarget.h"
#include "backends/opencv/DescriptorIndex.h"

namespace arbook {

class TargetDataset {
public:
    // Version of the ".xml" and ".dat" layouts this build writes; it reads every version up to it
    // (version 1 files hold no page pictures).
    static constexpr int kVersion = 2;

    // An empty dataset.
    TargetDataset() = default;
    // A dataset of `targets`, indexed afresh. Throws std::invalid_argument for an empty or repeated
    // name, a width that is not positive, or descriptors that are not 32-byte rows.
    explicit TargetDataset(std::vector<DatasetTarget> targets);

    // Reads `base`.xml and `base`.dat (base is a path without extension). Throws DatasetError naming
    // the file and what is wrong with it when either is missing, damaged, truncated or inconsistent.
    static TargetDataset load(const std::string& base);
    // Writes `base`.xml and `base`.dat. Throws DatasetError when a file cannot be written.
    void save(const std::string& base) const;

    const std::vector<DatasetTarget>& targets() const { return targets_; }
    const DescriptorIndex& index() const { return index_; }
    // Index of the target called `name`, or -1.
    int find(const std::string& name) const;

private:
    TargetDataset(std::vector<DatasetTarget> targets, DescriptorIndex index)
        : targets_(std::move(targets)), index_(std::move(index)) {}

    std::vector<DatasetTarget> targets_;
    DescriptorIndex index_;
};

}  // namespace arbook
