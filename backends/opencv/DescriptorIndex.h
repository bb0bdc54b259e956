#pragma once
// A locality-sensitive hash index over the binary descriptors of every target of a dataset: each
// table hashes a descriptor to a few of its bits, so a query only compares the descriptors that share
// a bucket with it in some table. Its cost grows slowly with the number of targets, unlike matching
// against every descriptor.

#include <cstdint>
#include <opencv2/core.hpp>
#include <vector>

namespace arbook {

class DescriptorIndex {
public:
    // One table: the descriptor bits its key is made of, and the descriptor ids ordered by key.
    struct Table {
        std::vector<std::uint16_t> bits;  // bit positions, 0..255
        std::vector<std::uint32_t> keys;  // key of each entry, ascending
        std::vector<std::uint32_t> ids;   // descriptor id of each entry
    };
    // The best match of one query descriptor.
    struct Match {
        int query = 0;     // row of the query
        int target = 0;    // target index in the dataset
        int keypoint = 0;  // keypoint index in that target
        int distance = 0;  // Hamming distance
    };

    static constexpr int kDefaultTables = 12;
    static constexpr int kDefaultKeyBits = 14;

    // An empty index.
    DescriptorIndex() = default;
    // An index over `descriptors` (one CV_8U 32-column matrix per target) with tables whose bits are
    // drawn from `seed`, so that the same descriptors always give the same index.
    static DescriptorIndex build(const std::vector<cv::Mat>& descriptors, int tables = kDefaultTables,
                                 int keyBits = kDefaultKeyBits, std::uint32_t seed = 0x5eed1u);
    // An index from stored tables over `descriptors`. Throws std::invalid_argument saying what does not
    // fit (bit out of range, key or id out of range, unsorted or wrong keys, missing entries).
    static DescriptorIndex fromTables(const std::vector<cv::Mat>& descriptors, std::vector<Table> tables);

    const std::vector<Table>& tables() const { return tables_; }
    // Number of indexed descriptors over all targets.
    std::size_t size() const { return owners_.size(); }

    // For each row of `queries`, the nearest indexed descriptor among its buckets if it is within
    // `maxDistance` and clearly nearer than the runner-up among its buckets (`ratio` of distances).
    std::vector<Match> match(const cv::Mat& queries, int maxDistance, double ratio) const;

private:
    struct Owner {
        int target;
        int keypoint;
    };
    static std::uint32_t keyOf(const std::uint8_t* descriptor, const std::vector<std::uint16_t>& bits);
    void prepare();

    cv::Mat all_;                 // every descriptor, one row each, in id order
    std::vector<Owner> owners_;   // by id
    std::vector<Table> tables_;
    std::vector<std::vector<std::uint32_t>> offsets_;  // per table: first entry of each key, plus the end
};

}  // namespace arbook
