// Fuzz target: a tracker dataset (TargetDataset::load: the ".xml" target list, the ".dat" recognition
// data, the descriptor index built from them). docs/fuzzing.md.
//
// Input: a 2-byte little-endian length, that many bytes of ".xml", then the ".dat" payload. The harness
// puts the ".dat" header (magic, version, length, checksum) in front of the payload itself, so that
// inputs reach the payload's reader instead of stopping at the checksum.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzFolder.h"
#include "backends/opencv/DatasetDat.h"
#include "backends/opencv/DatasetError.h"
#include "backends/opencv/TargetDataset.h"

namespace {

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
    const std::string dat = arbook::wrapDatasetDatPayload(payload, arbook::TargetDataset::kVersion);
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
