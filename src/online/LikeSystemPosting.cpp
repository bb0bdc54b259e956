// The posting half of LikeSystem (declared in marker/LikeSystem.h): sends a like of the current
// marker to the like endpoint and, when the service takes it, remembers it on the device.

#include <optional>
#include <string>

#include "marker/LikeSystem.h"
#include "online/API_Result.h"
#include "online/PollSystem.h"
#include "online/ServiceHosts.h"
#include "online/conServ.h"
#include "platform/App.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/storage/DeviceIdentity.h"
#include "platform/storage/PreferenceStore.h"

namespace arbook {

namespace {

// The marker id a like post carried, as it was sent.
std::string postedId(const HttpRequest& request) {
    for (const FormField& f : request.fields())
        if (f.name == "ar_id") return f.value;
    return std::to_string(LikeSystem::ar_id);
}

}  // namespace

void LikeSystem::Submit() { PostData(); }

void LikeSystem::PostData() {
    log().info("AR_ID ==> " + std::to_string(ar_id));
    const auto* identity = app().services().find<DeviceIdentity>();
    if (!identity) {
        log().error("LikeSystem on " + node().path() + ": no device identity; the like is not sent");
        return;
    }
    // Taken from the settings at every post, so a host configured after start-up counts.
    url = ServiceHosts::likeUrl(app().settings());
    FormFields form{
        {"device_id", identity->deviceId()},
        {"ar_id", std::to_string(ar_id)},
        {"ar_applicationname", PollSystem::applicationName(*this)},
        {"comment", ""},
    };
    startRoutine(WaitForRequest(conServ::send(app(), HttpMethod::Post, url, form)));
}

Routine LikeSystem::WaitForRequest(HttpRequestPtr request) {
    co_await waitFor(request);
    // A network-level failure changes nothing; the user may press again.
    const std::optional<API_Result> result = API_Result::readReply(request, *this);
    if (!result || !(result->status == "success")) co_return;
    auto* prefs = app().services().find<PreferenceStore>();
    if (!prefs) {
        log().error("LikeSystem on " + node().path() + ": no preference store; the like is not kept");
        co_return;
    }
    // The id this post carried, even if another marker became current meanwhile.
    const std::string id = postedId(*request);
    if (!prefs->setString(id, "true")) {
        // A like that would be gone at the next start must not look kept: the toggle stays off.
        prefs->remove(id);
        log().error("LikeSystem on " + node().path() + ": the like of " + id +
                    " could not be stored on this device; it shows off");
    }
    CheckLike();
}

}  // namespace arbook
