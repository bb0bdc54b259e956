/*
 * Turns targets and index tables into one byte string and back. Writing appends fields to a Writer
 * in a fixed order, then puts a 28-byte header with version, length and checksum in front. Reading
 * first checks that header against the whole string, and only then walks the payload with a Reader
 * whose position moves forward with each field. The fields carry no tags, so both directions must
 * keep the same order and widths. A failed check throws DatasetError, so partly read contents are
 * not returned.
 */
#include "backends/opencv/DatasetDat.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "backends/opencv/DatasetError.h"
#include "backends/opencv/OrbFeatures.h"

namespace arbook {

namespace {

constexpr char kMagic[8] = {'A', 'R', 'B', 'K', 'T', 'D', 'A', 'T'};
constexpr std::size_t kHeaderBytes = 8 + 4 + 8 + 8;  // magic, version, payload length, checksum
// Limits far above any real dataset; they keep a damaged count from asking for absurd memory.
constexpr std::uint32_t kMaxTargets = 100000;
constexpr std::uint32_t kMaxKeypoints = 100000;
constexpr std::uint32_t kMaxNameBytes = 1024;
// 32768, inclusive like the other limits: count() refuses only larger values. Limits this low also
// let the reader cast counts and sides to int without overflow.
constexpr std::uint32_t kMaxSide = 1 << 15;
constexpr std::uint32_t kMaxTables = 64;
constexpr std::uint32_t kMaxPictureSide = 4096;
// Version 1 files have no page pictures; they are still read (without alignment).
constexpr std::uint32_t kFirstVersion = 1;

// Writer and Reader copy numbers as raw host bytes without swapping, so a big-endian build would
// produce and expect a different file.
static_assert(std::endian::native == std::endian::little, "the dataset reader assumes a little-endian host");

// Each byte is XORed in before the multiplication, which wraps modulo 2^64, so the order of bytes
// matters as well as their values. The start value and multiplier are part of the file format:
// changing either makes existing files fail their checksum.
std::uint64_t fnv1a(const char* data, std::size_t n) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::size_t i = 0; i < n; ++i) {
        // Without the cast, a byte of 0x80 or more could be sign-extended and flip the upper bits
        // too, giving a result that depends on whether char is signed.
        h ^= static_cast<unsigned char>(data[i]);
        h *= 1099511628211ull;
    }
    return h;
}

class Writer {
public:
    // Callers name T explicitly because it fixes the field's width in the file; deduced from a
    // size_t argument, a count would take a different number of bytes than the reader expects.
    template <class T>
    void put(T v) {
        char b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        out.append(b, sizeof(T));
    }
    void bytes(const void* p, std::size_t n) { out.append(static_cast<const char*>(p), n); }
    std::string out;
};

class Reader {
public:
    Reader(const std::string& data, std::size_t begin, const std::string& file) : data_(data), pos_(begin), file_(file) {}
    // Copies with memcpy because fields are not aligned: after the 28-byte header, the target
    // count (4), a name length (4) and a 5-letter name, the image width starts at byte 41.
    template <class T>
    T get(const char* what) {
        need(sizeof(T), what);
        T v;
        std::memcpy(&v, data_.data() + pos_, sizeof(T));
        pos_ += sizeof(T);
        return v;
    }
    void bytes(void* p, std::size_t n, const char* what) {
        need(n, what);
        std::memcpy(p, data_.data() + pos_, n);
        pos_ += n;
    }
    // Reads a 32-bit number and checks it before the caller sizes anything by it. On failure the
    // reported position is just past the number.
    std::uint32_t count(const char* what, std::uint32_t max) {
        const auto n = get<std::uint32_t>(what);
        if (n > max) fail(std::string(what) + " " + std::to_string(n) + " is out of range");
        return n;
    }
    [[noreturn]] void fail(const std::string& problem) const {
        throw DatasetError(file_, problem + " (at byte " + std::to_string(pos_) + ")");
    }
    std::size_t pos() const { return pos_; }

private:
    // Runs before each copy, so pos_ never passes the end and the subtraction cannot wrap.
    // Comparing with what is left, instead of adding n to pos_, also avoids overflow for a huge n.
    void need(std::size_t n, const char* what) const {
        if (data_.size() - pos_ < n) fail(std::string("truncated while reading ") + what);
    }
    // Held by reference, like file_: both strings must outlive the Reader.
    const std::string& data_;
    std::size_t pos_;
    const std::string& file_;
};

}  // namespace

// The targets' width and image are not written here. `version` decides whether pictures are
// included and also goes into the header, where the reader looks to know whether to expect them.
std::string writeDatasetDat(const std::vector<DatasetTarget>& targets, const DescriptorIndex& index, int version) {
    Writer p;
    p.put<std::uint32_t>(static_cast<std::uint32_t>(targets.size()));
    for (const DatasetTarget& t : targets) {
        p.put<std::uint32_t>(static_cast<std::uint32_t>(t.name.size()));
        p.bytes(t.name.data(), t.name.size());
        p.put<std::uint32_t>(static_cast<std::uint32_t>(t.imageSize.width));
        p.put<std::uint32_t>(static_cast<std::uint32_t>(t.imageSize.height));
        p.put<std::uint32_t>(static_cast<std::uint32_t>(t.rating));
        p.put<std::uint32_t>(static_cast<std::uint32_t>(t.keypoints.size()));
        // 24 bytes per keypoint: five floats and the octave. class_id is not stored, so it comes
        // back as OpenCV's default.
        for (const cv::KeyPoint& k : t.keypoints) {
            p.put<float>(k.pt.x);
            p.put<float>(k.pt.y);
            p.put<float>(k.size);
            p.put<float>(k.angle);
            p.put<float>(k.response);
            p.put<std::int32_t>(k.octave);
        }
        // No row count is stored: the reader takes as many rows as there are keypoints, so the two
        // must be equal in number. Rows are copied one at a time because a cv::Mat may have gaps
        // between them.
        for (int r = 0; r < t.descriptors.rows; ++r) p.bytes(t.descriptors.ptr(r), kDescriptorBytes);
        if (version >= 2) {
            p.put<std::uint32_t>(static_cast<std::uint32_t>(t.picture.cols));
            p.put<std::uint32_t>(static_cast<std::uint32_t>(t.picture.rows));
            for (int r = 0; r < t.picture.rows; ++r) p.bytes(t.picture.ptr(r), static_cast<std::size_t>(t.picture.cols));
        }
    }
    p.put<std::uint32_t>(static_cast<std::uint32_t>(index.tables().size()));
    for (const DescriptorIndex::Table& tab : index.tables()) {
        p.put<std::uint32_t>(static_cast<std::uint32_t>(tab.bits.size()));
        for (std::uint16_t b : tab.bits) p.put<std::uint16_t>(b);
        p.put<std::uint32_t>(static_cast<std::uint32_t>(tab.ids.size()));
        // keys and ids are parallel arrays, written as interleaved pairs of 4 + 4 bytes; the
        // reader's size check relies on those 8 bytes per entry.
        for (std::size_t e = 0; e < tab.ids.size(); ++e) {
            p.put<std::uint32_t>(tab.keys[e]);
            p.put<std::uint32_t>(tab.ids[e]);
        }
    }
    return wrapDatasetDatPayload(p.out, version);
}

// `version` must be the one the payload was laid out for. A payload of 100 bytes gives a file of
// 128.
std::string wrapDatasetDatPayload(const std::string& payload, int version) {
    Writer h;
    h.bytes(kMagic, sizeof kMagic);
    h.put<std::uint32_t>(static_cast<std::uint32_t>(version));
    h.put<std::uint64_t>(payload.size());
    h.put<std::uint64_t>(fnv1a(payload.data(), payload.size()));
    return h.out + payload;
}

// `version` is the newest layout accepted, not the only one. The order of the checks picks the
// message: foreign file, short header, unknown version, wrong length, then damage.
DatContents readDatasetDat(const std::string& bytes, const std::string& file, int version) {
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        throw DatasetError(file, "not a tracker dataset file (bad magic)");
    }
    if (bytes.size() < kHeaderBytes) throw DatasetError(file, "truncated header");
    Reader h(bytes, sizeof kMagic, file);
    const auto fileVersion = h.get<std::uint32_t>("version");
    if (fileVersion < kFirstVersion || fileVersion > static_cast<std::uint32_t>(version)) {
        throw DatasetError(file, "version " + std::to_string(fileVersion) + " (this build reads " + std::to_string(kFirstVersion) + " to " +
                                     std::to_string(version) + ")");
    }
    const auto length = h.get<std::uint64_t>("payload length");
    const auto checksum = h.get<std::uint64_t>("checksum");
    // With 100 bytes after the header and a stated length of 120, the message is "truncated: 100
    // of 120 data bytes". Testing the length before the checksum lets a cut file be reported as
    // cut, not as damaged.
    const std::size_t have = bytes.size() - kHeaderBytes;
    if (have < length) throw DatasetError(file, "truncated: " + std::to_string(have) + " of " + std::to_string(length) + " data bytes");
    if (have > length) throw DatasetError(file, std::to_string(have - length) + " bytes after the end of the data");
    if (fnv1a(bytes.data() + kHeaderBytes, have) != checksum) throw DatasetError(file, "checksum mismatch (damaged file)");

    // The checksum matched, but the reader still checks every count and bound: a file is outside input.
    Reader r(bytes, kHeaderBytes, file);
    DatContents c;
    const auto n = r.count("target count", kMaxTargets);
    for (std::uint32_t i = 0; i < n; ++i) {
        DatasetTarget t;
        t.name.resize(r.count("name length", kMaxNameBytes));
        r.bytes(t.name.data(), t.name.size(), "target name");
        if (t.name.empty()) r.fail("target " + std::to_string(i + 1) + " has an empty name");
        t.imageSize.width = static_cast<int>(r.count("image width", kMaxSide));
        t.imageSize.height = static_cast<int>(r.count("image height", kMaxSide));
        if (t.imageSize.width == 0 || t.imageSize.height == 0) r.fail("target \"" + t.name + "\" has an empty image size");
        t.rating = static_cast<int>(r.count("rating", 100));
        const auto k = r.count("keypoint count", kMaxKeypoints);
        t.keypoints.resize(k);
        for (cv::KeyPoint& kp : t.keypoints) {
            kp.pt.x = r.get<float>("keypoint");
            kp.pt.y = r.get<float>("keypoint");
            kp.size = r.get<float>("keypoint");
            kp.angle = r.get<float>("keypoint");
            kp.response = r.get<float>("keypoint");
            kp.octave = r.get<std::int32_t>("keypoint");
            // NaN compares false with everything and would slip through the range tests, hence
            // isfinite. A coordinate equal to the width or height is accepted.
            if (!std::isfinite(kp.pt.x) || !std::isfinite(kp.pt.y) || kp.pt.x < 0 || kp.pt.y < 0 ||
                kp.pt.x > static_cast<float>(t.imageSize.width) || kp.pt.y > static_cast<float>(t.imageSize.height)) {
                r.fail("target \"" + t.name + "\" has a keypoint outside its image");
            }
        }
        t.descriptors.create(static_cast<int>(k), kDescriptorBytes, CV_8U);
        for (std::uint32_t d = 0; d < k; ++d) r.bytes(t.descriptors.ptr(static_cast<int>(d)), kDescriptorBytes, "descriptors");
        if (fileVersion >= 2) {
            const auto w = r.count("picture width", kMaxPictureSide), ht = r.count("picture height", kMaxPictureSide);
            // 0 x 0 means the target has no picture, and t.picture stays empty; only one side
            // being zero is an error.
            if ((w == 0) != (ht == 0)) r.fail("target \"" + t.name + "\" has an empty picture size");
            if (w > 0) {
                t.picture.create(static_cast<int>(ht), static_cast<int>(w), CV_8U);
                for (int row = 0; row < t.picture.rows; ++row) r.bytes(t.picture.ptr(row), w, "picture");
            }
        }
        c.targets.push_back(std::move(t));
    }
    const auto tables = r.count("index table count", kMaxTables);
    for (std::uint32_t i = 0; i < tables; ++i) {
        DescriptorIndex::Table tab;
        tab.bits.resize(r.count("key bit count", 24));
        for (auto& b : tab.bits) b = r.get<std::uint16_t>("key bits");
        // This limit alone would still allow 400 MB of entries, so the count is also compared with
        // the bytes that remain.
        const auto entries = r.count("index entry count", 50000000u);
        // Every entry takes 8 bytes: a count beyond what is left is damage, not a reason to allocate.
        if (static_cast<std::uint64_t>(entries) * 8 > bytes.size() - r.pos()) r.fail("truncated while reading index entries");
        tab.keys.resize(entries);
        tab.ids.resize(entries);
        for (std::uint32_t e = 0; e < entries; ++e) {
            tab.keys[e] = r.get<std::uint32_t>("index entry");
            tab.ids[e] = r.get<std::uint32_t>("index entry");
        }
        c.tables.push_back(std::move(tab));
    }
    // The header's length already matched the file, so bytes left here mean that the counts inside
    // the payload describe less than it holds.
    if (r.pos() != bytes.size()) r.fail("unread bytes at the end of the data");
    return c;
}

}  // namespace arbook
