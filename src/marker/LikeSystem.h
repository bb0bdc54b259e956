#pragma once
// The like toggle: shows whether this device has liked the content of the current marker (the
// preference store holds an entry keyed by the marker id's decimal text). The marker content manager
// sets the current id and asks for a refresh when a marker is found. The posting half (sending a
// like, storing it on success) belongs to the same class and is added beside this one.

#include "platform/Component.h"
#include "platform/Object.h"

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
};

}  // namespace arbook
