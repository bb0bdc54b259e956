#pragma once
// The shape its node's Renderer draws: a glTF 2.0 model of the book (.gltf or .glb). A Renderer
// without a MeshFilter is drawn as a box. The window backend loads each file once and draws every
// primitive of the model's scene with the model's own colours and pictures, tinted by the
// renderer's material colour.

#include "platform/Component.h"
#include "platform/FieldTraits.h"

#include <string>

namespace arbook {

class MeshFilter : public Component {
public:
    // Scene data: the model file inside the book; empty: the renderer draws its box.
    AssetPath mesh;

    // The pose the model is drawn in (not scene data: an animation clip taken from the model file
    // sets it as it plays, docs/animation-format.md): the file's own animation of this name at this
    // time in seconds. Empty: the file's rest pose.
    std::string modelAnimation;
    double modelAnimationTime = 0;

    // Whether `path` names a file of a kind the backend reads (.gltf or .glb, any case).
    static bool isModelFile(const std::string& path);
};

}  // namespace arbook
