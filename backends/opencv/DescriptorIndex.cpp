#include "backends/opencv/DescriptorIndex.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>

#include "backends/opencv/OrbFeatures.h"

namespace arbook {

namespace {

int hamming(const std::uint8_t* a, const std::uint8_t* b) {
    int d = 0;
    for (int i = 0; i < kDescriptorBytes; i += 8) {
        std::uint64_t x = 0, y = 0;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        d += std::popcount(x ^ y);
    }
    return d;
}

}  // namespace

std::uint32_t DescriptorIndex::keyOf(const std::uint8_t* descriptor, const std::vector<std::uint16_t>& bits) {
    std::uint32_t key = 0;
    for (std::uint16_t b : bits) key = (key << 1) | ((descriptor[b >> 3] >> (b & 7)) & 1u);
    return key;
}

DescriptorIndex DescriptorIndex::build(const std::vector<cv::Mat>& descriptors, int tables, int keyBits,
                                       std::uint32_t seed) {
    if (tables < 1 || keyBits < 1 || keyBits > 24) throw std::invalid_argument("bad index parameters");
    std::mt19937 rng(seed);
    std::vector<std::uint16_t> positions(kDescriptorBytes * 8);
    std::iota(positions.begin(), positions.end(), std::uint16_t{0});
    std::vector<Table> made(static_cast<std::size_t>(tables));
    for (Table& t : made) {
        std::shuffle(positions.begin(), positions.end(), rng);
        t.bits.assign(positions.begin(), positions.begin() + keyBits);
    }
    DescriptorIndex index;
    index.tables_ = std::move(made);
    for (std::size_t target = 0; target < descriptors.size(); ++target) {
        for (int r = 0; r < descriptors[target].rows; ++r) index.owners_.push_back({static_cast<int>(target), r});
    }
    if (!descriptors.empty()) cv::vconcat(descriptors, index.all_);
    for (Table& t : index.tables_) {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> entries;
        entries.reserve(index.owners_.size());
        for (int id = 0; id < index.all_.rows; ++id) entries.emplace_back(keyOf(index.all_.ptr<std::uint8_t>(id), t.bits), id);
        std::sort(entries.begin(), entries.end());
        for (auto& [k, id] : entries) {
            t.keys.push_back(k);
            t.ids.push_back(id);
        }
    }
    index.prepare();
    return index;
}

DescriptorIndex DescriptorIndex::fromTables(const std::vector<cv::Mat>& descriptors, std::vector<Table> tables) {
    DescriptorIndex index;
    for (std::size_t target = 0; target < descriptors.size(); ++target) {
        if (!descriptors[target].empty() &&
            (descriptors[target].type() != CV_8U || descriptors[target].cols != kDescriptorBytes)) {
            throw std::invalid_argument("descriptors of target " + std::to_string(target) + " are not 32-byte rows");
        }
        for (int r = 0; r < descriptors[target].rows; ++r) index.owners_.push_back({static_cast<int>(target), r});
    }
    if (!descriptors.empty()) cv::vconcat(descriptors, index.all_);
    if (tables.empty()) throw std::invalid_argument("the index has no tables");
    const std::size_t n = index.owners_.size();
    for (std::size_t ti = 0; ti < tables.size(); ++ti) {
        const Table& t = tables[ti];
        const std::string where = "index table " + std::to_string(ti);
        if (t.bits.empty() || t.bits.size() > 24) throw std::invalid_argument(where + " has " + std::to_string(t.bits.size()) + " key bits");
        for (std::uint16_t b : t.bits) {
            if (b >= kDescriptorBytes * 8) throw std::invalid_argument(where + " uses bit " + std::to_string(b));
        }
        if (t.keys.size() != n || t.ids.size() != n) {
            throw std::invalid_argument(where + " has " + std::to_string(t.ids.size()) + " entries for " +
                                        std::to_string(n) + " descriptors");
        }
        std::vector<bool> seen(n, false);
        for (std::size_t e = 0; e < n; ++e) {
            const std::uint32_t id = t.ids[e];
            if (id >= n || seen[id]) throw std::invalid_argument(where + " has a bad descriptor id at entry " + std::to_string(e));
            seen[id] = true;
            if (e > 0 && t.keys[e] < t.keys[e - 1]) throw std::invalid_argument(where + " is not sorted at entry " + std::to_string(e));
            if (t.keys[e] != keyOf(index.all_.ptr<std::uint8_t>(static_cast<int>(id)), t.bits)) {
                throw std::invalid_argument(where + " does not match the descriptors at entry " + std::to_string(e));
            }
        }
    }
    index.tables_ = std::move(tables);
    index.prepare();
    return index;
}

void DescriptorIndex::prepare() {
    offsets_.clear();
    for (const Table& t : tables_) {
        std::vector<std::uint32_t> off((std::size_t{1} << t.bits.size()) + 1, 0);
        for (std::uint32_t k : t.keys) ++off[k + 1];
        for (std::size_t i = 1; i < off.size(); ++i) off[i] += off[i - 1];
        offsets_.push_back(std::move(off));
    }
}

std::vector<DescriptorIndex::Match> DescriptorIndex::match(const cv::Mat& queries, int maxDistance, double ratio) const {
    std::vector<Match> out;
    if (queries.empty() || all_.empty() || queries.cols != kDescriptorBytes || queries.type() != CV_8U) return out;
    // Ids already compared for the current query: a stamp per id avoids clearing a set each time.
    std::vector<int> stamp(owners_.size(), -1);
    for (int q = 0; q < queries.rows; ++q) {
        const std::uint8_t* d = queries.ptr<std::uint8_t>(q);
        int best = 1 << 30, bestId = -1, second = 1 << 30;
        for (std::size_t ti = 0; ti < tables_.size(); ++ti) {
            const Table& t = tables_[ti];
            const std::uint32_t key = keyOf(d, t.bits);
            for (std::uint32_t e = offsets_[ti][key]; e < offsets_[ti][key + 1]; ++e) {
                const std::uint32_t id = t.ids[e];
                if (stamp[id] == q) continue;
                stamp[id] = q;
                const int dist = hamming(d, all_.ptr<std::uint8_t>(static_cast<int>(id)));
                if (dist < best) {
                    second = best;
                    best = dist;
                    bestId = static_cast<int>(id);
                } else if (dist < second) {
                    second = dist;
                }
            }
        }
        if (bestId < 0 || best > maxDistance || best >= ratio * second) continue;
        const Owner& o = owners_[static_cast<std::size_t>(bestId)];
        out.push_back({q, o.target, o.keypoint, best});
    }
    return out;
}

}  // namespace arbook
