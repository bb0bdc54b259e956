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
    type.global("instance", &LikeSystem::instance, Ref<LikeSystem>())
        .global("ar_id", &LikeSystem::ar_id, 0)
        .required("likeIcon", &LikeSystem::likeIcon)
        .op("CheckLike", &LikeSystem::CheckLike)
        .op("Submit", &LikeSystem::Submit)
        .op("PostData", &LikeSystem::PostData);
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
