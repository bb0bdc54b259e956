#pragma once
// Reads a glTF 2.0 model (.gltf with embedded or neighbouring buffers, or .glb) into ModelData.
//
// Model files are outside input, so the reader refuses rather than trusts: files larger than
// kMaxFileBytes, pictures larger than kMaxImageSide on a side, external files outside `root`,
// sparse accessors, and accessors, buffer views or indices that point outside their data; also skins
// of more than kMaxJoints joints (a skinned draw moves no more), vertices naming joints their skin
// lacks, and animations whose key times do not ascend. A refused or broken file gives nullopt and
// an error that names it.
//
// glTF's right-handed axes become the scene's left-handed ones by negating X (Math.h): the
// mirror stands above the file's roots (ModelData::root), so skinned and animated parts get it too.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "backends/sdl/render/ModelData.h"

namespace arbook {

inline constexpr std::size_t kMaxFileBytes = 64u << 20;
inline constexpr int kMaxImageSide = 4096;
inline constexpr std::size_t kMaxJoints = 128;

// Loads `file`; external buffers and pictures must lie inside the folder `root`.
std::optional<ModelData> loadGltfModel(const std::filesystem::path& file, const std::filesystem::path& root,
                                       std::string& error);

// Decodes a PNG or JPEG held in memory into RGBA rows from the top, refusing pictures larger than
// kMaxImageSide on a side. False with `error` set when it cannot.
bool decodeImage(const unsigned char* bytes, std::size_t size, ModelImage& out, std::string& error);

}  // namespace arbook
