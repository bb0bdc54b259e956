/*
 * Uploads a loaded model's primitives and pictures once, then computes the matrices that move the
 * uploaded vertices for a given animation time. Unskinned vertices already contain the root and
 * rest transforms, so pose() has to undo these before applying the posed ones; skinned parts are
 * placed by joint matrices instead. Textures live in a map that the parts point into.
 */
#include "backends/sdl/render/GlModel.h"

#include "backends/sdl/render/ModelPose.h"

namespace arbook {

GlModel::GlModel(const ModelData& data) {
    data_.nodes = data.nodes;
    data_.skins = data.skins;
    data_.animations = data.animations;
    root_ = data.root;
    rootInverse_ = glm::inverse(data.root);
    // A mirror gives a negative determinant: the loader's X scale of -1 yields -1.
    const bool mirrored = glm::determinant(data.root) < 0.0f;
    for (const Mat4& world : nodeWorlds(data_, nullptr, 0)) {
        // A node flattened at rest (a scale of 0) cannot be moved from there: it stays put.
        restInverse_.push_back(std::abs(glm::determinant(world)) > 1e-12f ? glm::inverse(world) : Mat4(0.0f));
    }
    for (const ModelPrimitive& p : data.primitives) {
        GlModelPart part;
        part.mesh = std::make_unique<GlMesh>();
        part.mesh->upload(p.vertices, p.indices);
        part.baseColor = p.baseColor;
        part.material = p.material;
        part.node = p.node;
        part.skin = p.skin;
        part.center = p.center;
        part.mirrored = mirrored;
        const ModelMaterial& m = p.material;
        // The wrap comes from the material's reference, the image index from the primitive.
        TextureRef base = m.baseColorTexture;
        base.image = p.image;
        part.textures = {texture(data, base), texture(data, m.metallicRoughnessTexture), texture(data, m.normalTexture),
                         texture(data, m.occlusionTexture), texture(data, m.emissiveTexture)};
        part.texture = part.textures.baseColor;
        parts_.push_back(std::move(part));
    }
}

const GlTexture* GlModel::texture(const ModelData& data, const TextureRef& ref) {
    if (ref.image < 0 || static_cast<std::size_t>(ref.image) >= data.images.size()) return nullptr;
    const ModelImage& image = data.images[static_cast<std::size_t>(ref.image)];
    if (image.rgba.empty()) return nullptr;
    // An image used twice with equal wrap finds its slot filled and shares one upload; a different
    // wrap makes a new key.
    auto& slot = textures_[{ref.image, ref.repeatS, ref.repeatT}];
    if (!slot) {
        slot = std::make_unique<GlTexture>();
        slot->upload(image.width, image.height, image.rgba.data());
        slot->setWrap(ref.repeatS, ref.repeatT);
    }
    return slot.get();
}

ModelPose GlModel::pose(const std::string& animation, double time) const {
    const ModelAnimation* anim = animation.empty() ? nullptr : findAnimation(data_, animation);
    const std::vector<Mat4> worlds = nodeWorlds(data_, anim, static_cast<float>(time));
    ModelPose pose;
    pose.partMatrices.reserve(parts_.size());
    for (const GlModelPart& part : parts_) {
        const auto node = static_cast<std::size_t>(part.node);
        // The zero matrix stored for a flattened node has 0 in its last corner, where the inverse
        // of an affine matrix has 1.
        const bool moves = anim && part.skin < 0 && part.node >= 0 && node < worlds.size() && restInverse_[node][3][3] != 0.0f;
        // The part's vertices hold root * rest; posed they hold root * posed.
        pose.partMatrices.push_back(moves ? root_ * worlds[node] * restInverse_[node] * rootInverse_ : Mat4(1.0f));
    }
    for (const ModelSkin& skin : data_.skins) {
        std::vector<Mat4> joints;
        joints.reserve(skin.joints.size());
        // Needed at rest too, since skinned vertices are stored in bind space without the root's
        // mirror.
        for (std::size_t j = 0; j < skin.joints.size(); ++j)
            joints.push_back(root_ * worlds[static_cast<std::size_t>(skin.joints[j])] * skin.inverseBind[j]);
        pose.jointMatrices.push_back(std::move(joints));
    }
    return pose;
}

}  // namespace arbook
