/*
 * Passes the scene name left in SceneManager's static on to the app as a scene request when the
 * component starts. The name has to be written before the loading scene starts, since it is read
 * once, here.
 */
#include "shell/LoadingSceneManager.h"

#include "platform/App.h"
#include "platform/Registry.h"
#include "shell/SceneManager.h"

namespace arbook {

ARBOOK_REGISTER(LoadingSceneManager) {
    type.about(
        "the only component of the \"Loading\" scene: loads the scene stored in SceneManager.sceneName as "
        "soon as it becomes active");
}

void LoadingSceneManager::onStart() {
    if (SceneManager::sceneName.empty()) {
        log().error("LoadingSceneManager on " + node().path() + ": no scene to load (SceneManager.sceneName is unset)");
        return;
    }
    app().requestScene(SceneManager::sceneName);
}

}  // namespace arbook
