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
    type.about("the view counter of one marker");
    type.field("makerID", &GetServiceCount::makerID,
               "the marker's name as the service knows it; sent as \"marker_name\"")
        .required("viewer", &GetServiceCount::viewer, "where the count is shown")
        .field("setOnAwake", &GetServiceCount::setOnAwake,
               "take the text of the node \"MarkerViewer\" as viewer at creation")
        .op("GetViewer", &GetServiceCount::GetViewer,
            "posts the count request (the count goes up) and shows the reply; \"Error\" when it fails")
        .op("GetViewerNotIncrease", &GetServiceCount::GetViewerNotIncrease,
            "posts the read request (the count stays) and shows the reply; a failure leaves the text")
        .op("ClearView", &GetServiceCount::ClearView, {"wording"}, "shows `wording` in viewer");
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
    startRoutine(conServ::POST(app(), ServiceHosts::viewCounterUrl(app().settings()), std::move(form),
                               [this, showError](const HttpRequest& r) { handleReply(r, showError); }));
}

void GetServiceCount::handleReply(const HttpRequest& request, bool showError) {
    const ViewCountReply reply(request.body());
    log().info(request.body());
    if (reply.success()) {
        log().info("return value = " + reply.count());
        if (present(*this, viewer, "viewer")) viewer->text = reply.count() + " View";
        return;
    }
    log().info("Error = " + reply.firstPart());
    if (showError && present(*this, viewer, "viewer")) viewer->text = "Error";
}

}  // namespace arbook
