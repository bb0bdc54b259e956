/*
 * Loads book files on first request and answers later ones from two maps keyed by the path as
 * given. A miss runs bookFile, then the decoder, then the GPU upload, so a first request needs a
 * current GL context; the outcome, null included, is stored.
 */
#include "backends/sdl/render/AssetCache.h"

#include <fstream>
#include <iterator>

#include "backends/sdl/render/BookFile.h"
#include "backends/sdl/render/GltfLoader.h"
#include "platform/App.h"
#include "platform/Log.h"

namespace arbook {

const GlModel* AssetCache::model(App& app, const std::string& path) {
    auto it = models_.find(path);
    if (it != models_.end()) return it->second.get();
    std::unique_ptr<GlModel> loaded;
    std::string error;
    if (auto file = bookFile(app.settings(), path, error)) {
        if (auto data = loadGltfModel(*file, bookFolder(app.settings()), error)) loaded = std::make_unique<GlModel>(*data);
    }
    if (!loaded) app.log().error("model \"" + path + "\" cannot be drawn: " + error);
    // A failed load is stored as null, so the find above returns it next time without another read
    // or log entry. The returned pointer stays owned by the map.
    return models_.emplace(path, std::move(loaded)).first->second.get();
}

const GlTexture* AssetCache::texture(App& app, const std::string& path) {
    auto it = textures_.find(path);
    if (it != textures_.end()) return it->second.get();
    std::unique_ptr<GlTexture> loaded;
    std::string error;
    if (auto file = bookFile(app.settings(), path, error)) {
        std::error_code ec;
        const auto size = std::filesystem::file_size(*file, ec);
        std::vector<unsigned char> bytes;
        // The size is tested before the read, so an oversized file is not pulled into memory; an
        // empty one passes and is refused by decodeImage.
        if (!ec && size <= kMaxFileBytes) {
            std::ifstream in(*file, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        ModelImage image;
        if (ec || size > kMaxFileBytes) {
            error = ec ? "cannot read it" : "the file is larger than the limit";
        } else if (decodeImage(bytes.data(), bytes.size(), image, error)) {
            loaded = std::make_unique<GlTexture>();
            loaded->upload(image.width, image.height, image.rgba.data());
        }
    }
    if (!loaded) app.log().error("texture \"" + path + "\" cannot be drawn: " + error);
    return textures_.emplace(path, std::move(loaded)).first->second.get();
}

}  // namespace arbook
