/*
 * Sorts files into kinds by extension and passes a file to the check for its kind.
 */
#include "platform/AssetProbe.h"

#include <algorithm>
#include <cctype>

namespace arbook {

AssetKind assetKindOf(std::string_view path) {
    const auto dot = path.rfind('.');
    if (dot == std::string_view::npos) return AssetKind::Other;
    // Only the text after the last dot counts: "a.b.PNG" gives "PNG", then "png", a Picture. For
    // "v1.2/readme" it is "2/readme", which matches nothing and ends as Other.
    std::string ext(path.substr(dot + 1));
    // tolower needs a non-negative value, hence the unsigned char.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == "png" || ext == "jpg" || ext == "jpeg") return AssetKind::Picture;
    if (ext == "mp4" || ext == "webm" || ext == "mov" || ext == "ogv" || ext == "mkv" || ext == "avi") return AssetKind::Video;
    if (ext == "wav" || ext == "ogg" || ext == "mp3" || ext == "flac") return AssetKind::Sound;
    if (ext == "gltf" || ext == "glb") return AssetKind::Model;
    return AssetKind::Other;
}

std::string AssetProbe::probe(AssetKind kind, const std::filesystem::path& file, const std::filesystem::path& root) {
    switch (kind) {
        case AssetKind::Picture: return picture(file);
        case AssetKind::Video: return video(file);
        case AssetKind::Sound: return sound(file);
        case AssetKind::Model: return model(file, root);
        case AssetKind::Other: break;
    }
    // Other has no check, and empty means fine.
    return {};
}

}  // namespace arbook
