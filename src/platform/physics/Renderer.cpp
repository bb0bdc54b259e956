#include "platform/physics/Renderer.h"

#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(Renderer) { type.field("material", &Renderer::material); }

}  // namespace arbook
