/*
 * Posts one request at start and writes the outcome to the log, touching no widget. It uses the
 * same action word and reply parser as GetServiceCount::GetViewer(), so each start also raises the
 * count of the marker it names.
 */
#include "online/test.h"

#include "online/ServiceHosts.h"
#include "online/ViewCountReply.h"
#include "online/conServ.h"
#include "platform/App.h"
#include "platform/Log.h"
#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(test) {
    type.about(
        "a diagnostic of the view-counter endpoint: posts one count request for the marker \"test\" and logs "
        "the reply");
}

void test::onStart() {
    startRoutine(conServ::POST(app(), ServiceHosts::viewCounterUrl(app().settings()),
                               {{"action", "count_marker"}, {"marker_name", "test"}},
                               [this](const HttpRequest& r) { handleReply(r); }));
}

void test::handleReply(const HttpRequest& request) {
    const ViewCountReply reply(request.body());
    // The raw body is logged before the verdict, so an unexpected reply can be read whole.
    log().info(request.body());
    if (reply.success()) {
        log().info("return value = " + reply.count());
    } else {
        log().info("Error = " + reply.firstPart());
    }
}

}  // namespace arbook
