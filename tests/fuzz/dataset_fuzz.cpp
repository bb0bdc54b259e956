// Fuzz target: a tracker dataset (TargetDataset::load: the ".xml" target list, the ".dat" recognition
// data, the descriptor index built from them). docs/fuzzing.md.
//
// Input: a 2-byte little-endian length, that many bytes of ".xml", then the ".dat" payload. The harness
// puts the ".dat" header (magic, version, length, checksum) in front of the payload itself, so that
// inputs reach the payload's reader instead of stopping at the checksum.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzFolder.h"
#include "backends/opencv/DatasetError.h"
#include "backends/opencv/TargetDataset.h"

namespace {

std::uint64_t fnv1a(const char* data, std::size_t n) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::size_t i = 0; i < n; ++i) {
        h ^= static_cast<unsigned char>(data[i]);
        h *= 1099511628211ull;
    }
    return h;
}

template <class T>
void put(std::string& out, T v) {
    char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    out.append(b, sizeof(T));
}

const std::filesystem::path& folder() { return arbook::fuzz::scratchFolder(); }

void write(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t xmlBytes = std::min<std::size_t>(data[0] | (data[1] << 8), size - 2);
    const char* bytes = reinterpret_cast<const char*>(data);
    const std::string xml(bytes + 2, xmlBytes);
    const std::string payload(bytes + 2 + xmlBytes, size - 2 - xmlBytes);
    std::string dat("ARBKTDAT", 8);
    put<std::uint32_t>(dat, static_cast<std::uint32_t>(arbook::TargetDataset::kVersion));
    put<std::uint64_t>(dat, payload.size());
    put<std::uint64_t>(dat, fnv1a(payload.data(), payload.size()));
    dat += payload;
    const auto base = folder() / "Book";
    write(base.string() + ".xml", xml);
    write(base.string() + ".dat", dat);
    try {
        const arbook::TargetDataset dataset = arbook::TargetDataset::load(base.string());
        for (const auto& target : dataset.targets()) {
            if (dataset.find(target.name) < 0) __builtin_trap();
        }
    } catch (const arbook::DatasetError&) {
        // A refused file: what the reader must do with a damaged one.
    }
    return 0;
}
