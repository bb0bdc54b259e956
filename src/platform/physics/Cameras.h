#pragma once
// The cameras of an app that are on now (enabled, on active nodes), a service that Camera keeps up
// to date from its activation and deactivation hooks.

#include <vector>

namespace arbook {

class App;
class Camera;

class Cameras {
public:
    // The app's list, provided on first use.
    static Cameras& of(App& app);

    // Called by Camera only.
    void add(Camera& camera);
    void remove(Camera& camera);

    // The cameras that are on, in draw order: by depth, lowest first; equal depths in the order they
    // were switched on.
    std::vector<Camera*> inDrawOrder() const;

private:
    std::vector<Camera*> cameras_;
};

}  // namespace arbook
