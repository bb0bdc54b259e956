#include "backends/sdl/render/GlModel.h"

namespace arbook {

GlModel::GlModel(const ModelData& data) {
    for (const ModelImage& image : data.images) {
        if (image.rgba.empty()) {
            textures_.push_back(nullptr);
            continue;
        }
        auto texture = std::make_unique<GlTexture>();
        texture->upload(image.width, image.height, image.rgba.data());
        textures_.push_back(std::move(texture));
    }
    for (const ModelPrimitive& p : data.primitives) {
        GlModelPart part;
        part.mesh = std::make_unique<GlMesh>();
        part.mesh->upload(p.vertices, p.indices);
        part.baseColor = p.baseColor;
        if (p.image >= 0 && static_cast<std::size_t>(p.image) < textures_.size())
            part.texture = textures_[static_cast<std::size_t>(p.image)].get();
        parts_.push_back(std::move(part));
    }
}

}  // namespace arbook
