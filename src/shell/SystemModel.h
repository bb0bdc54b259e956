#pragma once
// The model the user chose last (a scene's "choose a model" control sets it).

#include "platform/Component.h"

namespace arbook {

// Holder of the chosen model id (a component type only so that the registry owns and resets the
// global and scenarios can read it as SystemModel.modelID).
class SystemModel : public Component {
public:
    // The chosen model id; 0 at every app start.
    static inline int modelID = 0;
};

}  // namespace arbook
