/*
 * Drives the GetServiceCount on the same node through one read request. onCreate() finds the
 * counter and either asks at once or sets waiting_, which onEnable() later uses up through
 * askCount(). SetMarker() stands apart from this and copies the counter's marker name to the
 * shared markerID.
 */
#include "online/GetViewInDoScene.h"

#include "online/GetServiceCount.h"
#include "platform/App.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Registry.h"
#include "platform/ui/Text.h"

namespace arbook {

ARBOOK_REGISTER(GetViewInDoScene) {
    type.about("shows the view count of its node's marker, without increasing it, as soon as it is created");
    type.field("service", &GetViewInDoScene::service,
               "the view counter whose marker name is recorded and shown")
        .global("markerID", &GetViewInDoScene::markerID, std::string(),
                "the marker name recorded by the last SetMarker()")
        .op("SetMarker", &GetViewInDoScene::SetMarker, "records the counter's marker name in markerID");
}

void GetViewInDoScene::onCreate() {
    service = node().getComponent<GetServiceCount>();
    if (!service) {
        log().error("GetViewInDoScene on " + node().path() + ": no GetServiceCount on the same node");
        return;
    }
    if (service->viewer) service->viewer->text = "Loading...";
    if (node().activeInHierarchy()) {
        askCount();
    } else {
        waiting_ = true;
    }
}

void GetViewInDoScene::onEnable() {
    // On a node that was active at creation waiting_ stays false, so being enabled sends no second
    // request.
    if (waiting_) askCount();
}

void GetViewInDoScene::askCount() {
    // Cleared before asking, so later activations of the node do not ask again.
    waiting_ = false;
    if (service) service->GetViewerNotIncrease();
}

void GetViewInDoScene::SetMarker() {
    if (!service) {
        log().error("GetViewInDoScene on " + node().path() + ": no GetServiceCount on the same node");
        return;
    }
    markerID = service->makerID;
}

}  // namespace arbook
