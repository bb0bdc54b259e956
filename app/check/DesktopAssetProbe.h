#pragma once
// The AssetProbe of the desktop app: the decoders the desktop run uses (FFmpeg for video and sound,
// the renderer's picture decoder and glTF loader, the camera tracker's dataset reader).

#include "platform/AssetProbe.h"

namespace arbook {

class DesktopAssetProbe : public AssetProbe {
public:
    std::string picture(const std::filesystem::path& file) override;
    std::string video(const std::filesystem::path& file) override;
    std::string sound(const std::filesystem::path& file) override;
    std::string model(const std::filesystem::path& file, const std::filesystem::path& root) override;
    std::optional<std::vector<std::string>> datasetTargets(const std::filesystem::path& base, std::string& error) override;
};

}  // namespace arbook
