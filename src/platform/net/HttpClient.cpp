#include "platform/net/HttpClient.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/App.h"
#include "platform/Settings.h"

namespace arbook {

HttpClient& installHttpClient(App& app, std::unique_ptr<HttpClient> client) {
    HttpClient* raw = client.get();
    // The hook holds only a weak lifetime: a client replaced by a later install stops being pumped
    // instead of being reached after its destruction.
    std::weak_ptr<void> alive = raw->lifetime();
    app.services().provide<HttpClient>(std::move(client));
    app.addPhaseHook(FramePhase::Events, [raw, alive](double) {
        if (!alive.expired()) raw->pump();
    });
    return *raw;
}

std::size_t maxReplyBytesSetting(const Settings& settings) {
    const double cap = settings.getNumber("http.maxReplyBytes", 1 << 20);
    return std::isfinite(cap) && cap >= 1024 ? static_cast<std::size_t>(std::min(cap, 1073741824.0)) : std::size_t{1} << 20;
}

}  // namespace arbook
