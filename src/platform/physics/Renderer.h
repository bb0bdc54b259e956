#pragma once
// Draws its node with a material. The renderer's enabled flag (Component::setEnabled) says whether
// it is drawn; the node stays active either way, so its other components and children go on. The
// render layer is the node's (Node::layer); a camera draws the renderers of the layers in its
// culling mask.
//
// The drawing itself belongs to the window backend, which reads material() of every renderer that
// isDrawn(); this component only holds what to draw with.

#include "platform/Component.h"
#include "platform/physics/Material.h"

namespace arbook {

class Renderer : public Component {
public:
    // Scene data: the material this renderer draws with (its own copy).
    Material material;

    // Whether this renderer is drawn now: enabled and on an active node of the scene.
    bool isDrawn() const { return isActiveAndEnabled(); }

    // Replaces the material (name and colour) with a copy of `m`.
    void setMaterial(const Material& m) { material = m; }
    // The colour of this renderer's material.
    const Color& color() const { return material.color; }
    // Recolours this renderer's material only.
    void setColor(const Color& c) { material.color = c; }
};

}  // namespace arbook
