/*
 * Finds near neighbours of binary descriptors through hash tables held as sorted arrays. Both ways
 * of making an index stack the targets' rows in order, so one id is a row of all_ as well as a
 * position in owners_ and places_. Both end in prepare(), which turns the sorted keys into the
 * offset arrays that the queries read. match() and rankTargets() hash a query with keyOf() and get
 * its entries from bucket(), while matchTargets() goes straight to the offsets of one target. The
 * queries keep their working memory in locals and leave the index unchanged.
 */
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

// Leading key bits the whole-dataset lookup indexes directly; longer keys are found by a binary
// search among the few entries sharing them.
constexpr int kPrefixBits = 16;
// Page pixels within which two keypoints are one place of the page (seen in two views).
constexpr float kSamePlace = 3.0f;

// On x86-64, built twice, the CPU's popcount instruction picked at load time where it has one: without
// it each count is a call into the compiler's runtime, which made the distances most of the matching's
// cost. Other targets (the browser's wasm has a popcount of its own) build it once.
#if defined(__x86_64__) && !defined(__EMSCRIPTEN__)
#define ARBOOK_POPCOUNT_CLONES [[gnu::target_clones("popcnt", "default")]]
#else
#define ARBOOK_POPCOUNT_CLONES
#endif
// Counts the differing bits eight bytes at a time, so kDescriptorBytes has to be a multiple of 8.
// The copies through memcpy allow rows at any alignment.
ARBOOK_POPCOUNT_CLONES int hamming(const std::uint8_t* a, const std::uint8_t* b) {
    int d = 0;
    for (int i = 0; i < kDescriptorBytes; i += 8) {
        std::uint64_t x = 0, y = 0;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        d += std::popcount(x ^ y);
    }
    return d;
}
#undef ARBOOK_POPCOUNT_CLONES

}  // namespace

// Takes the smallest power of two that holds the count, then one bit more. For 100000 descriptors
// the loop stops at 17 (131072), giving 18 bits and 262144 buckets. An empty dataset ends at the
// lower limit, 14.
int DescriptorIndex::keyBitsFor(std::size_t descriptors) {
    // About one entry per two buckets: the vote then compares a query with a handful of descriptors
    // per table whatever the dataset's size.
    int bits = 1;
    while (bits < 30 && (std::size_t{1} << bits) < descriptors) ++bits;
    return std::clamp(bits + 1, 14, 22);
}

// The first position in `bits` becomes the highest bit of the key, so the order of the list
// matters: the prefix lookups rely on those leading bits. Position 13, for example, reads bit 5 of
// byte 1, counted from the lowest.
std::uint32_t DescriptorIndex::keyOf(const std::uint8_t* descriptor, const std::vector<std::uint16_t>& bits) {
    std::uint32_t key = 0;
    for (std::uint16_t b : bits) key = (key << 1) | ((descriptor[b >> 3] >> (b & 7)) & 1u);
    return key;
}

DescriptorIndex DescriptorIndex::build(const std::vector<cv::Mat>& descriptors, int tables, int keyBits,
                                       std::uint32_t seed) {
    std::size_t count = 0;
    for (const cv::Mat& d : descriptors) count += static_cast<std::size_t>(d.rows);
    // Has to come before the range check, which would refuse the 0 that asks for an automatic
    // choice.
    if (keyBits == 0) keyBits = keyBitsFor(count);
    if (tables < 1 || keyBits < 1 || keyBits > 24) throw std::invalid_argument("bad index parameters");
    std::mt19937 rng(seed);
    std::vector<std::uint16_t> positions(kDescriptorBytes * 8);
    std::iota(positions.begin(), positions.end(), std::uint16_t{0});
    std::vector<Table> made(static_cast<std::size_t>(tables));
    for (Table& t : made) {
        // Each table takes the front of a fresh shuffle, so no bit position occurs twice within
        // one key. The shuffles go on from one another, so the tables drawn depend on their order
        // and on the seed.
        std::shuffle(positions.begin(), positions.end(), rng);
        t.bits.assign(positions.begin(), positions.begin() + keyBits);
    }
    DescriptorIndex index;
    index.tables_ = std::move(made);
    for (std::size_t target = 0; target < descriptors.size(); ++target) {
        // Ids are handed out target by target and row by row, the same order in which vconcat
        // stacks the rows below. Changing one without the other would pair descriptors with the
        // wrong owners.
        for (int r = 0; r < descriptors[target].rows; ++r) index.owners_.push_back({static_cast<int>(target), r});
    }
    if (!descriptors.empty()) cv::vconcat(descriptors, index.all_);
    for (Table& t : index.tables_) {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> entries;
        entries.reserve(index.owners_.size());
        for (int id = 0; id < index.all_.rows; ++id) entries.emplace_back(keyOf(index.all_.ptr<std::uint8_t>(id), t.bits), id);
        // Pairs sort by key and then by id, so entries with equal keys have a fixed order too.
        std::sort(entries.begin(), entries.end());
        for (auto& [k, id] : entries) {
            t.keys.push_back(k);
            t.ids.push_back(id);
        }
    }
    // Running sums of the row counts: targets with 3, 0 and 2 rows give 0, 3, 3, 5. An empty
    // target has equal start and end.
    index.targetFirst_.assign(descriptors.size() + 1, 0);
    for (std::size_t target = 0; target < descriptors.size(); ++target) {
        index.targetFirst_[target + 1] = index.targetFirst_[target] + static_cast<std::uint32_t>(descriptors[target].rows);
    }
    // Comes last because it reads tables_, owners_ and targetFirst_.
    index.prepare();
    return index;
}

// Rebuilds ids and owners as build() does, then checks the given tables in full before keeping
// them. The checks go from shape to content, since the later ones index with values that the
// earlier ones have bounded.
DescriptorIndex DescriptorIndex::fromTables(const std::vector<cv::Mat>& descriptors, std::vector<Table> tables) {
    DescriptorIndex index;
    index.targetFirst_.assign(descriptors.size() + 1, 0);
    for (std::size_t target = 0; target < descriptors.size(); ++target) {
        // A target without descriptors may come as a default matrix, whose type and width say
        // nothing, so it is exempt.
        if (!descriptors[target].empty() &&
            (descriptors[target].type() != CV_8U || descriptors[target].cols != kDescriptorBytes)) {
            throw std::invalid_argument("descriptors of target " + std::to_string(target) + " are not 32-byte rows");
        }
        for (int r = 0; r < descriptors[target].rows; ++r) index.owners_.push_back({static_cast<int>(target), r});
        index.targetFirst_[target + 1] = static_cast<std::uint32_t>(index.owners_.size());
    }
    if (!descriptors.empty()) cv::vconcat(descriptors, index.all_);
    if (tables.empty()) throw std::invalid_argument("the index has no tables");
    const std::size_t n = index.owners_.size();
    for (std::size_t ti = 0; ti < tables.size(); ++ti) {
        const Table& t = tables[ti];
        const std::string where = "index table " + std::to_string(ti);
        if (t.bits.empty() || t.bits.size() > 24) throw std::invalid_argument(where + " has " + std::to_string(t.bits.size()) + " key bits");
        for (std::uint16_t b : t.bits) {
            // keyOf() uses the position as a byte offset into the descriptor, so a larger one
            // would read past its row.
            if (b >= kDescriptorBytes * 8) throw std::invalid_argument(where + " uses bit " + std::to_string(b));
        }
        if (t.keys.size() != n || t.ids.size() != n) {
            throw std::invalid_argument(where + " has " + std::to_string(t.ids.size()) + " entries for " +
                                        std::to_string(n) + " descriptors");
        }
        // With exactly n entries, each id below n and none repeated, the ids are a permutation:
        // every descriptor is in the table once. prepare() depends on this for its per-target
        // ranges.
        std::vector<bool> seen(n, false);
        for (std::size_t e = 0; e < n; ++e) {
            const std::uint32_t id = t.ids[e];
            if (id >= n || seen[id]) throw std::invalid_argument(where + " has a bad descriptor id at entry " + std::to_string(e));
            seen[id] = true;
            if (e > 0 && t.keys[e] < t.keys[e - 1]) throw std::invalid_argument(where + " is not sorted at entry " + std::to_string(e));
            // Recomputing the key also proves that it is below 2^bits, which prepare() needs when
            // it uses keys as array positions.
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
    lookups_.clear();
    const std::size_t targetCount = targets();
    for (const Table& t : tables_) {
        Lookup l;
        const int bits = static_cast<int>(t.bits.size());
        // Keys of 16 bits or fewer are indexed whole, with shift 0. An 18-bit key has shift 2, so
        // four neighbouring keys share a prefix.
        l.shift = std::max(0, bits - kPrefixBits);
        l.prefix.assign((std::size_t{1} << (bits - l.shift)) + 1, 0);
        // Counting one place higher makes the running sum below yield the start of each prefix.
        // Prefixes 0, 0, 2 count as 0, 2, 0, 1 and sum to 0, 2, 2, 3: prefix 0 is [0, 2), prefix 1
        // is empty and prefix 2 is [2, 3).
        for (std::uint32_t k : t.keys) ++l.prefix[(k >> l.shift) + 1];
        for (std::size_t i = 1; i < l.prefix.size(); ++i) l.prefix[i] += l.prefix[i - 1];
        // Each target's entries keep the table's key order, so the leading bits of their keys ascend
        // too: a counting pass per target gives its own small lookup.
        l.targetShift = std::max(0, bits - kTargetKeyBits);
        // matchTargets() computes this stride again to find a target's offsets, so the two must
        // stay the same. With 18 key bits it is 257: 256 leading keys and the end.
        const std::size_t perTarget = (std::size_t{1} << (bits - l.targetShift)) + 1;
        l.targetOffsets.assign(targetCount * perTarget, 0);
        for (std::size_t e = 0; e < t.ids.size(); ++e) {
            const Owner& o = owners_[t.ids[e]];
            ++l.targetOffsets[static_cast<std::size_t>(o.target) * perTarget + (t.keys[e] >> l.targetShift) + 1];
        }
        // Counts to offsets: within each target first, then shifted to where its entries begin.
        std::vector<std::uint32_t> fill(targetCount * perTarget);
        for (std::size_t target = 0; target < targetCount; ++target) {
            std::uint32_t* off = l.targetOffsets.data() + target * perTarget;
            for (std::size_t i = 1; i < perTarget; ++i) off[i] += off[i - 1];
            for (std::size_t i = 0; i < perTarget; ++i) {
                // Makes the offsets absolute positions in targetKeypoints. As each id occurs once
                // per table, a target's entries fill exactly the range from its targetFirst_ to
                // the next one's.
                off[i] += targetFirst_[target];
                // The copy moves forward as entries are placed, while targetOffsets keeps the
                // starts for the queries.
                fill[target * perTarget + i] = off[i];
            }
        }
        l.targetKeypoints.assign(t.ids.size(), 0);
        for (std::size_t e = 0; e < t.ids.size(); ++e) {
            const Owner& o = owners_[t.ids[e]];
            const std::size_t slot = static_cast<std::size_t>(o.target) * perTarget + (t.keys[e] >> l.targetShift);
            l.targetKeypoints[fill[slot]++] = static_cast<std::uint32_t>(o.keypoint);
        }
        lookups_.push_back(std::move(l));
    }
}

// Expects a key made by keyOf() with the same table's bits, as its prefix is used unchecked. A key
// that no descriptor has gives an empty range.
std::pair<std::uint32_t, std::uint32_t> DescriptorIndex::bucket(std::size_t ti, std::uint32_t key) const {
    const Lookup& l = lookups_[ti];
    const std::uint32_t p = key >> l.shift;
    std::uint32_t first = l.prefix[p], last = l.prefix[p + 1];
    // With shift 0 the prefix is the whole key and the range is already exact. Otherwise it may
    // hold other keys with the same leading bits, which the binary search cuts away.
    if (l.shift > 0 && first < last) {
        const auto& keys = tables_[ti].keys;
        const auto range = std::equal_range(keys.begin() + first, keys.begin() + last, key);
        first = static_cast<std::uint32_t>(range.first - keys.begin());
        last = static_cast<std::uint32_t>(range.second - keys.begin());
    }
    return {first, last};
}

std::vector<DescriptorIndex::Match> DescriptorIndex::match(const cv::Mat& queries, int maxDistance, double ratio) const {
    std::vector<Match> out;
    // Queries of another type or width give no matches rather than an exception.
    if (queries.empty() || all_.empty() || queries.cols != kDescriptorBytes || queries.type() != CV_8U) return out;
    // Ids already compared for the current query: a stamp per id avoids clearing a set each time.
    std::vector<int> stamp(owners_.size(), -1);
    for (int q = 0; q < queries.rows; ++q) {
        const std::uint8_t* d = queries.ptr<std::uint8_t>(q);
        int best = 1 << 30, bestId = -1, second = 1 << 30;
        for (std::size_t ti = 0; ti < tables_.size(); ++ti) {
            const Table& t = tables_[ti];
            const auto [first, last] = bucket(ti, keyOf(d, t.bits));
            for (std::uint32_t e = first; e < last; ++e) {
                const std::uint32_t id = t.ids[e];
                // An id often turns up in several tables. Counted twice, the best descriptor would
                // become its own runner-up and fail the ratio test.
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
        // The runner-up may belong to any target, the best one's included. With ratio 0.8 and a
        // runner-up at 50, a best of 39 passes and 45 does not. Without a runner-up, `second` is
        // still 1 << 30, so an ordinary ratio lets the match through.
        if (bestId < 0 || best > maxDistance || best >= ratio * second) continue;
        const Owner& o = owners_[static_cast<std::size_t>(bestId)];
        out.push_back({q, o.target, o.keypoint, best});
    }
    return out;
}

std::vector<int> DescriptorIndex::rankTargets(const cv::Mat& queries, int maxDistance, const std::vector<bool>& wanted,
                                              int count) const {
    std::vector<int> out;
    if (count <= 0 || queries.empty() || all_.empty() || queries.cols != kDescriptorBytes || queries.type() != CV_8U) return out;
    const auto isWanted = [&](int target) { return static_cast<std::size_t>(target) < wanted.size() && wanted[static_cast<std::size_t>(target)]; };
    std::vector<int> votes(targets(), 0);
    for (int q = 0; q < queries.rows; ++q) {
        const std::uint8_t* d = queries.ptr<std::uint8_t>(q);
        // Starting one above the limit lets the strict comparison below accept a distance of
        // exactly maxDistance.
        int best = maxDistance + 1, bestTarget = -1;
        for (std::size_t ti = 0; ti < tables_.size(); ++ti) {
            const Table& t = tables_[ti];
            const auto [first, last] = bucket(ti, keyOf(d, t.bits));
            // The cap counts the entries of all targets, wanted or not, since it measures how
            // common the key is in the dataset. A bucket of 32 is still compared, one of 33 is
            // not.
            if (last - first > kVoteBucketCap) continue;
            for (std::uint32_t e = first; e < last; ++e) {
                // An id met in two tables is compared twice: cheaper than keeping a set of them.
                const std::uint32_t id = t.ids[e];
                const int target = owners_[id].target;
                if (!isWanted(target)) continue;
                const int dist = hamming(d, all_.ptr<std::uint8_t>(static_cast<int>(id)));
                if (dist < best) {
                    best = dist;
                    bestTarget = target;
                }
            }
        }
        if (bestTarget >= 0) ++votes[static_cast<std::size_t>(bestTarget)];
    }
    for (std::size_t i = 0; i < votes.size(); ++i) {
        if (votes[i] > 0) out.push_back(static_cast<int>(i));
    }
    const std::size_t keep = std::min(out.size(), static_cast<std::size_t>(count));
    // Equal votes go to the lower target index, which keeps the ranking repeatable. Votes of 3, 5
    // and 5 for targets 0, 2 and 7 give 2, 7, 0.
    std::partial_sort(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(keep), out.end(), [&](int a, int b) {
        return votes[static_cast<std::size_t>(a)] != votes[static_cast<std::size_t>(b)] ? votes[static_cast<std::size_t>(a)] > votes[static_cast<std::size_t>(b)] : a < b;
    });
    out.resize(keep);
    return out;
}

void DescriptorIndex::setPlaces(const std::vector<std::vector<cv::KeyPoint>>& keypoints) {
    places_.assign(owners_.size(), cv::Point2f(-1e9f, -1e9f));
    for (std::size_t target = 0; target < keypoints.size() && target < targets(); ++target) {
        const std::uint32_t first = targetFirst_[target];
        // Place k is stored under id first + k, so a list of another length cannot be lined up
        // with the descriptors.
        if (keypoints[target].size() != targetFirst_[target + 1] - first) continue;
        for (std::size_t k = 0; k < keypoints[target].size(); ++k) places_[first + k] = keypoints[target][k].pt;
    }
}

std::vector<DescriptorIndex::Match> DescriptorIndex::matchTargets(const cv::Mat& queries, const std::vector<int>& targetList,
                                                                  int maxDistance, double ratio) const {
    std::vector<Match> out;
    if (queries.empty() || queries.cols != kDescriptorBytes || queries.type() != CV_8U) return out;
    // The keys of every query in every table, computed once for all the targets.
    const std::size_t tableCount = tables_.size();
    std::vector<std::uint32_t> keys(static_cast<std::size_t>(queries.rows) * tableCount);
    for (int q = 0; q < queries.rows; ++q) {
        for (std::size_t ti = 0; ti < tableCount; ++ti) {
            // Shifted down to the leading bits that the per-target offsets use. These coarser
            // buckets bring in more candidates than the full key would, but from a single target.
            keys[static_cast<std::size_t>(q) * tableCount + ti] = keyOf(queries.ptr<std::uint8_t>(q), tables_[ti].bits) >> lookups_[ti].targetShift;
        }
    }
    std::vector<int> stamp;
    for (int target : targetList) {
        if (target < 0 || static_cast<std::size_t>(target) >= targets()) continue;
        const std::uint32_t firstId = targetFirst_[static_cast<std::size_t>(target)];
        const std::uint32_t size = targetFirst_[static_cast<std::size_t>(target) + 1] - firstId;
        // Stamps are by keypoint within the target and query numbers start again at 0, so marks
        // left by the previous target would hide candidates.
        stamp.assign(size, -1);
        for (int q = 0; q < queries.rows; ++q) {
            const std::uint8_t* d = queries.ptr<std::uint8_t>(q);
            // The nearest few, so that the runner-up can be taken at another place than the best.
            constexpr int kKept = 4;
            int near[kKept], nearKeypoint[kKept], kept = 0;
            for (std::size_t ti = 0; ti < tableCount; ++ti) {
                const Lookup& l = lookups_[ti];
                const std::size_t perTarget = (std::size_t{1} << (tables_[ti].bits.size() - static_cast<std::size_t>(l.targetShift))) + 1;
                const std::uint32_t* off = l.targetOffsets.data() + static_cast<std::size_t>(target) * perTarget;
                const std::uint32_t key = keys[static_cast<std::size_t>(q) * tableCount + ti];
                for (std::uint32_t e = off[key]; e < off[key + 1]; ++e) {
                    const std::uint32_t k = l.targetKeypoints[e];
                    if (stamp[k] == q) continue;
                    stamp[k] = q;
                    const int dist = hamming(d, all_.ptr<std::uint8_t>(static_cast<int>(firstId + k)));
                    if (kept == kKept && dist >= near[kKept - 1]) continue;
                    // Insertion into a short ascending list. With 20, 30, 40, 50 kept, a distance
                    // of 25 pushes out the 50 and leaves 20, 25, 30, 40.
                    int at = kept < kKept ? kept++ : kKept - 1;
                    for (; at > 0 && near[at - 1] > dist; --at) {
                        near[at] = near[at - 1];
                        nearKeypoint[at] = nearKeypoint[at - 1];
                    }
                    near[at] = dist;
                    nearKeypoint[at] = static_cast<int>(k);
                }
            }
            if (kept == 0 || near[0] > maxDistance) continue;
            int second = 1 << 30;
            // Takes the nearest kept candidate at another place. Say the best is 30 at (100, 100),
            // the next 32 at (101, 101) and the third 60 at (300, 50): the second lies about 1.4
            // pixels away and is passed over, so 60 is the runner-up. At ratio 0.8 the match then
            // passes, 30 against 48, where 32 would have refused it.
            for (int i = 1; i < kept && second == (1 << 30); ++i) {
                const bool samePlace = !places_.empty() &&
                                       cv::norm(places_[firstId + static_cast<std::uint32_t>(nearKeypoint[i])] -
                                                places_[firstId + static_cast<std::uint32_t>(nearKeypoint[0])]) < kSamePlace;
                if (!samePlace) second = near[i];
            }
            if (near[0] >= ratio * second) continue;
            // Matches come out grouped by target in the order of targetList, with queries
            // ascending inside each group.
            out.push_back({q, target, nearKeypoint[0], near[0]});
        }
    }
    return out;
}

}  // namespace arbook
