#pragma once
// A locality-sensitive hash index over the binary descriptors of every target of a dataset: each
// table hashes a descriptor to a few of its bits, so a query only compares the descriptors that share
// a bucket with it in some table.
//
// Recognition uses it in two steps whose cost does not grow with the number of targets: a vote over
// the whole dataset, with key bits chosen by its size so that buckets stay short (and overfull buckets,
// which hold descriptors common to many pages, skipped), picks the few targets most likely in view;
// then each of those is matched on its own, through the same tables restricted to its descriptors.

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
    // 0: key bits chosen by the number of descriptors (keyBitsFor).
    static constexpr int kDefaultKeyBits = 0;
    // Buckets of the whole-dataset vote holding more entries than this are skipped: such descriptors
    // occur on many pages and say nothing about which page is in view.
    static constexpr std::uint32_t kVoteBucketCap = 32;
    // Key bits of the per-target lookup (the leading bits of each table's key).
    static constexpr int kTargetKeyBits = 8;

    // Key bits that keep the buckets of `descriptors` entries short: about log2 of the count, 14..22.
    static int keyBitsFor(std::size_t descriptors);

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
    // The page place of each descriptor, per target (`keypoints[target][row]`, as many as its
    // descriptors; a target that does not fit is left without places).
    void setPlaces(const std::vector<std::vector<cv::KeyPoint>>& keypoints);
    // Number of targets indexed.
    std::size_t targets() const { return targetFirst_.empty() ? 0 : targetFirst_.size() - 1; }

    // For each row of `queries`, the nearest indexed descriptor among its buckets if it is within
    // `maxDistance` and clearly nearer than the runner-up among its buckets (`ratio` of distances).
    std::vector<Match> match(const cv::Mat& queries, int maxDistance, double ratio) const;
    // Up to `count` targets with `wanted[target]` set (a missing entry counts as not wanted), most
    // voted first: each query votes for the target of its nearest descriptor within `maxDistance`
    // among its short buckets. Targets without a vote are left out.
    std::vector<int> rankTargets(const cv::Mat& queries, int maxDistance, const std::vector<bool>& wanted, int count) const;
    // As match(), but within each target of `targets` on its own: a query gets at most one match per
    // target, and its runner-up is that page's own, at another place of the page when the keypoint
    // places are known (setPlaces): the same place seen in another view of the page is no rival.
    std::vector<Match> matchTargets(const cv::Mat& queries, const std::vector<int>& targets, int maxDistance, double ratio) const;

private:
    struct Owner {
        int target;
        int keypoint;
    };
    // Per table: where each key's entries lie, by the key's leading bits.
    struct Lookup {
        int shift = 0;                        // key bits below the prefix
        std::vector<std::uint32_t> prefix;    // first entry of each prefix, plus the end
        // Per target, its entries' keypoints in key order (concatenated by target) and where each
        // leading-bits key of it starts (kTargetKeyBits or fewer bits; per target 2^bits+1 offsets).
        int targetShift = 0;
        std::vector<std::uint32_t> targetKeypoints;
        std::vector<std::uint32_t> targetOffsets;
    };
    static std::uint32_t keyOf(const std::uint8_t* descriptor, const std::vector<std::uint16_t>& bits);
    // Entries [first, last) of table `ti` with key `key`.
    std::pair<std::uint32_t, std::uint32_t> bucket(std::size_t ti, std::uint32_t key) const;
    void prepare();

    cv::Mat all_;                 // every descriptor, one row each, in id order
    std::vector<Owner> owners_;   // by id
    std::vector<std::uint32_t> targetFirst_;  // first id of each target, plus the end
    std::vector<Table> tables_;
    std::vector<Lookup> lookups_;
    std::vector<cv::Point2f> places_;  // by id, when set
};

}  // namespace arbook
