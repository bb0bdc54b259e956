/*
 * Registers the renderer's material as scene data, which is all the setup this component needs
 * here.
 */
#include "platform/physics/Renderer.h"

#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(Renderer) {
    type.about("draws its node with a material");
    type.field("material", &Renderer::material,
               "scene data: the material this renderer draws with (its own copy)");
}

}  // namespace arbook
