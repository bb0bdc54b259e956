#pragma once
// Looking inside a book's files the way the run will: whether a picture decodes, a video or sound
// opens and holds a stream, a model is one the renderer takes, a tracker dataset loads. Tools such
// as `arbook check` work through this interface; the desktop's decoders implement it.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace arbook {

enum class AssetKind { Picture, Video, Sound, Model, Other };

// The kind of a file by its extension (.png .jpg .jpeg: Picture; .mp4 .webm .mov .ogv .mkv .avi:
// Video; .wav .ogg .mp3 .flac: Sound; .gltf .glb: Model; anything else: Other), case ignored.
AssetKind assetKindOf(std::string_view path);

class AssetProbe {
public:
    virtual ~AssetProbe() = default;
    // Each returns empty when the file would work at run time, else why it would not.
    virtual std::string picture(const std::filesystem::path& file) = 0;
    virtual std::string video(const std::filesystem::path& file) = 0;
    virtual std::string sound(const std::filesystem::path& file) = 0;
    // `root`: the book folder, which the model's own files must stay inside.
    virtual std::string model(const std::filesystem::path& file, const std::filesystem::path& root) = 0;
    // The target names of the tracker dataset at `base` (NAME.xml and NAME.dat without the
    // extension), or nullopt with `error` saying why it does not load.
    virtual std::optional<std::vector<std::string>> datasetTargets(const std::filesystem::path& base,
                                                                   std::string& error) = 0;

    // The check of `kind` for `file` (Other: always fine).
    std::string probe(AssetKind kind, const std::filesystem::path& file, const std::filesystem::path& root);
};

}  // namespace arbook
