#pragma once
// The view counter of one marker: asks the view-counter endpoint for the marker's count (increasing
// it, or only reading it) and shows the count as "<count> View" in a text widget.

#include <string>

#include "platform/Component.h"
#include "platform/Object.h"

namespace arbook {

class HttpRequest;
class Text;

class GetServiceCount : public Component {
public:
    // --- scene data ---
    std::string makerID;    // the marker's name as the service knows it; sent as "marker_name"
    Ref<Text> viewer;       // where the count is shown
    bool setOnAwake = false;  // take the text of the node "MarkerViewer" as viewer at creation

    // With setOnAwake, finds "MarkerViewer" over the whole scene and shows the count there.
    void onCreate() override;

    // Posts the count request (the count goes up) and shows the reply; "Error" when it fails.
    void GetViewer();
    // Posts the read request (the count stays) and shows the reply; a failure leaves the text.
    void GetViewerNotIncrease();
    // Shows `wording` in viewer.
    void ClearView(std::string wording);

private:
    void post(const char* action, bool showError);
    void handleReply(const HttpRequest& request, bool showError);
};

}  // namespace arbook
