/*
 * Passes UI pointer samples on to ColliderInput, holding back what the UI has claimed.
 */
#include "platform/physics/ColliderPointerBridge.h"

#include "platform/App.h"
#include "platform/ui/UIInput.h"
#include "platform/ui/UiInstall.h"

namespace arbook {

// Presence depends on where the pointer is now, press and release on where the press began:
// dragging from a widget onto a collider gives over but no tap.
PointerState ColliderPointerBridge::colliderPointer(const WorldPointerSample& sample) {
    PointerState state;
    state.position = sample.position;
    state.present = sample.present && !sample.overUi;
    state.down = sample.pressed && !sample.pressOnUi;
    state.up = sample.released && !sample.pressOnUi;
    return state;
}

void ColliderPointerBridge::onWorldPointer(const WorldPointerSample& sample) {
    ColliderInput::of(app_).update(colliderPointer(sample));
}

void ColliderPointerBridge::install(App& app) {
    installUi(app);
    auto& bridge = app.services().provide<ColliderPointerBridge>(std::make_unique<ColliderPointerBridge>(app));
    app.service<UIInput>().setWorldSink(&bridge);
}

}  // namespace arbook
