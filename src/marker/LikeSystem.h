#pragma once
// The like toggle: shows whether this device has liked the content of the current marker (the
// preference store holds an entry keyed by the marker id's decimal text). The marker content manager
// sets the current id and asks for a refresh when a marker is found. The posting half (sending a
// like, storing it on success) belongs to the same class and is added beside this one.

#include <string>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/net/HttpRequest.h"

namespace arbook {

class Toggle;

class LikeSystem : public Component {
public:
    // --- global ---
    static inline Ref<LikeSystem> instance;  // the like toggle's component (the last one created)
    static inline int ar_id = 0;             // the id of the current marker; 0 until one is found

    // --- scene data ---
    Ref<Toggle> likeIcon;  // the like toggle on the screen

    // Becomes the instance.
    void onCreate() override;

    // Shows the toggle on exactly when the current marker's id is liked on this device.
    void CheckLike();

    // --- posting (online/LikeSystemPosting.cpp) ---
    // Posts a like of the current marker (PostData).
    void Submit();
    // Logs the marker id, posts the like form to url and waits for the reply.
    void PostData();
    // Waits for `request`; on "success" stores the like of the id it carried and refreshes the toggle.
    Routine WaitForRequest(HttpRequestPtr request);

private:
    std::string url;  // the like endpoint: the services host followed by "/api/ar/like"
};

}  // namespace arbook
