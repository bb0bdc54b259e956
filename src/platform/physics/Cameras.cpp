/*
 * Keeps plain pointers to cameras it does not own, so a camera has to be removed before it is
 * destroyed. Adding one twice has no further effect.
 */
#include "platform/physics/Cameras.h"

#include <algorithm>
#include <memory>

#include "platform/App.h"
#include "platform/physics/Camera.h"

namespace arbook {

Cameras& Cameras::of(App& app) {
    if (Cameras* c = app.services().find<Cameras>()) return *c;
    return app.services().provide(std::make_unique<Cameras>());
}

void Cameras::add(Camera& camera) {
    if (std::find(cameras_.begin(), cameras_.end(), &camera) == cameras_.end()) cameras_.push_back(&camera);
}

void Cameras::remove(Camera& camera) { std::erase(cameras_, &camera); }

std::vector<Camera*> Cameras::inDrawOrder() const {
    std::vector<Camera*> out = cameras_;
    // Sorts a copy, leaving the switch-on order intact; stability keeps ties in it, so depths 1,
    // 0, 1 come out as second, first, third.
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

}  // namespace arbook
