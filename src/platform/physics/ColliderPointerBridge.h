#pragma once
// Connects the UI's pointer to the 3D world. The UI wins: a pointer sample reaches the colliders
// (ColliderInput) only where no UI element takes it. A press that goes down on a UI element presses
// no collider, and its release taps none, even when a collider lies under both; the pointer over a
// UI element is over no collider. Presses that go down beside the UI reach the colliders as they are.

#include "platform/physics/ColliderInput.h"
#include "platform/ui/WorldPointerSink.h"

namespace arbook {

class App;

class ColliderPointerBridge : public WorldPointerSink {
public:
    explicit ColliderPointerBridge(App& app) : app_(app) {}
    // Hands what the UI left of `sample` to the app's ColliderInput.
    void onWorldPointer(const WorldPointerSample& sample) override;

    // The pointer as the colliders see it: `sample` without what the UI took.
    static PointerState colliderPointer(const WorldPointerSample& sample);

    // Installs the UI (installUi), provides the bridge and hands it to the app's UIInput. Install it
    // after the input backends that feed the UI, so that their samples reach it in the same frame.
    static void install(App& app);

private:
    App& app_;
};

}  // namespace arbook
