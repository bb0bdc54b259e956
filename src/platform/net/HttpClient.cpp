#include "platform/net/HttpClient.h"

#include <utility>

#include "platform/App.h"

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

}  // namespace arbook
