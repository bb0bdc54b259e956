/*
 * Turns a scene operation into one form post and writes the outcome into the viewer text.
 * GetViewer() and GetViewerNotIncrease() differ only in the action word and in whether a failure
 * is shown. Both go through post(), which starts a conServ routine on this component, and
 * handleReply() runs once that request has finished. The viewer is checked when the reply arrives,
 * not when the request is sent.
 */
#include "online/GetServiceCount.h"

#include <utility>

#include "online/ServiceHosts.h"
#include "online/ViewCountReply.h"
#include "online/conServ.h"
#include "platform/App.h"
#include "platform/Log.h"
#include "platform/MissingReference.h"
#include "platform/Node.h"
#include "platform/Registry.h"
#include "platform/ui/Text.h"

namespace arbook {

ARBOOK_REGISTER(GetServiceCount) {
    type.field("makerID", &GetServiceCount::makerID)
        .required("viewer", &GetServiceCount::viewer)
        .field("setOnAwake", &GetServiceCount::setOnAwake)
        .op("GetViewer", &GetServiceCount::GetViewer)
        .op("GetViewerNotIncrease", &GetServiceCount::GetViewerNotIncrease)
        .op("ClearView", &GetServiceCount::ClearView);
}

void GetServiceCount::onCreate() {
    if (!setOnAwake) return;
    Node* found = app().find("MarkerViewer");
    Text* text = found ? found->getComponent<Text>() : nullptr;
    if (!text) {
        // The scene's own viewer (if any) stays.
        log().error("GetServiceCount on " + node().path() + ": no text on a node named MarkerViewer");
        return;
    }
    viewer = text;
}

void GetServiceCount::GetViewer() { post("count_marker", true); }

void GetServiceCount::GetViewerNotIncrease() { post("view_marker", false); }

void GetServiceCount::ClearView(std::string wording) {
    if (present(*this, viewer, "viewer")) viewer->text = std::move(wording);
}

void GetServiceCount::post(const char* action, bool showError) {
    FormFields form{{"action", action}, {"marker_name", makerID}};
    // The callback may hold a bare this because the routine belongs to this component: a routine
    // that ends with its owner does not call back.
    startRoutine(conServ::POST(app(), ServiceHosts::viewCounterUrl(app().settings()), std::move(form),
                               [this, showError](const HttpRequest& r) { handleReply(r, showError); }));
}

void GetServiceCount::handleReply(const HttpRequest& request, bool showError) {
    const ViewCountReply reply(request.body());
    log().info(request.body());
    if (reply.success()) {
        log().info("return value = " + reply.count());
        // The count goes in as received, so the reply "1|12" shows "12 View".
        if (present(*this, viewer, "viewer")) viewer->text = reply.count() + " View";
        return;
    }
    log().info("Error = " + reply.firstPart());
    // A request that failed at network level also lands here: its body reads as empty text, which
    // parses to one empty part and so is no success.
    if (showError && present(*this, viewer, "viewer")) viewer->text = "Error";
}

}  // namespace arbook
