#pragma once
// A model uploaded to the GPU: one mesh per primitive with its base colour and picture.

#include <memory>
#include <vector>

#include "backends/sdl/render/GlMesh.h"
#include "backends/sdl/render/GlTexture.h"
#include "backends/sdl/render/ModelData.h"

namespace arbook {

struct GlModelPart {
    std::unique_ptr<GlMesh> mesh;
    Color baseColor{1, 1, 1, 1};
    const GlTexture* texture = nullptr;  // one of the model's textures, or none
};

class GlModel {
public:
    // Uploads every primitive and picture of `data`.
    explicit GlModel(const ModelData& data);

    const std::vector<GlModelPart>& parts() const { return parts_; }

private:
    std::vector<std::unique_ptr<GlTexture>> textures_;
    std::vector<GlModelPart> parts_;
};

}  // namespace arbook
