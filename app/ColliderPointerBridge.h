#pragma once
// Connects the UI's pointer to the 3D world: pointer samples that no UI element takes become presses,
// taps and pointer-over on colliders, through ray casts from the cameras.

#include "platform/ui/WorldPointerSink.h"

namespace arbook {

class App;

class ColliderPointerBridge : public WorldPointerSink {
public:
    explicit ColliderPointerBridge(App& app) : app_(app) {}
    void onWorldPointer(const WorldPointerSample& sample) override;

    // Provides the bridge and hands it to the app's UIInput.
    static void install(App& app);

private:
    App& app_;
};

}  // namespace arbook
