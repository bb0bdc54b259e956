#include "marker/LikeSystem.h"

#include <string>

#include "platform/App.h"
#include "platform/Log.h"
#include "platform/MissingReference.h"
#include "platform/Registry.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Toggle.h"

namespace arbook {

ARBOOK_REGISTER(LikeSystem) {
    type.about(
        "the like toggle: shows and sends whether this device likes the content of the current marker");
    type.global("instance", &LikeSystem::instance, Ref<LikeSystem>(),
                "the like toggle's component (the last one created)")
        .global("ar_id", &LikeSystem::ar_id, 0, "the id of the current marker; 0 until one is found")
        .required("likeIcon", &LikeSystem::likeIcon, "the like toggle on the screen")
        .op("CheckLike", &LikeSystem::CheckLike,
            "shows the toggle on exactly when the current marker's id is liked on this device")
        .op("Submit", &LikeSystem::Submit, "posts a like of the current marker (PostData)")
        .op("PostData", &LikeSystem::PostData,
            "logs the marker id, posts the like form to url and waits for the reply");
}

void LikeSystem::onCreate() { instance = this; }

void LikeSystem::CheckLike() {
    if (!present(*this, likeIcon, "likeIcon")) return;
    const auto* prefs = app().services().find<PreferenceStore>();
    if (!prefs) log().error("LikeSystem on " + node().path() + ": no preference store; the like shows off");
    // The key is the id in plain decimal; only its presence counts.
    const bool liked = prefs && prefs->has(std::to_string(ar_id));
    // Without the change event: showing the stored state is not the user liking again.
    likeIcon->setIsOnWithoutNotify(liked);
}

}  // namespace arbook
