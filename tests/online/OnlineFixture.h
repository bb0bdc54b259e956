#pragma once
// An app with the online components' services: scripted HTTP, an in-memory preference store and a
// fixed device id; the hosts point at a fake service host.

#include <string>

#include "backends/sim/net/ScriptedHttpClient.h"
#include "backends/sim/storage/MemoryPreferenceStore.h"
#include "backends/sim/storage/SimDeviceIdentity.h"
#include "platform/App.h"
#include "platform/Log.h"

namespace arbook::online_test {

inline constexpr double kFrame = 1.0 / 60;
inline constexpr const char* kDevice = "0123456789abcdef0123456789abcdef";

struct OnlineFixture {
    App app;
    ScriptedHttpClient& http = installScriptedHttp(app);
    PreferenceStore& prefs = app.services().provide<PreferenceStore>(std::make_unique<MemoryPreferenceStore>());

    OnlineFixture() {
        app.services().provide<DeviceIdentity>(std::make_unique<SimDeviceIdentity>(kDevice));
        app.settings().set("services.host", "http://service.test");
        app.settings().set("viewcounter.host", "http://counter.test");
    }

    // Runs n frames: a scripted request finishes on the frame after it was made.
    void frames(int n = 3) {
        for (int i = 0; i < n; ++i) app.tick(kFrame);
    }

    // True when a line equal to `text` was logged.
    bool logged(const std::string& text) {
        for (const auto& line : app.log().lines())
            if (line.text == text) return true;
        return false;
    }
};

}  // namespace arbook::online_test
