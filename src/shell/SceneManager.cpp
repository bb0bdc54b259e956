/*
 * Turns operations called from scene data into shared static state and requests for the "Loading"
 * scene. The target name travels in the static sceneName, which outlives this component, and
 * LoadingSceneManager reads it to request the real scene. Operations that change both write the
 * state first and request the scene last. Language and model choices are kept outside this class,
 * so later scenes can see them.
 */
#include "shell/SceneManager.h"

#include "common/SystemLanguage.h"
#include "marker/SystemLock.h"
#include "platform/App.h"
#include "platform/Registry.h"
#include "platform/storage/UrlOpener.h"
#include "shell/SystemModel.h"

namespace arbook {

ARBOOK_REGISTER(SceneManager) {
    type.field("nextScene", &SceneManager::nextScene)
        .field("isResetVar", &SceneManager::isResetVar)
        .op("GotoScene", &SceneManager::GotoScene)
        .op("GotoURL", &SceneManager::GotoURL)
        .op("GotoSetModel", &SceneManager::GotoSetModel)
        .op("SetSceneToGO", &SceneManager::SetSceneToGO)
        .op("SetLanguage", &SceneManager::SetLanguage)
        .op("SetLanguage_GotoScene", &SceneManager::SetLanguage_GotoScene)
        .global("sceneName", &SceneManager::sceneName, std::string());
}

void SceneManager::onStart() {
    // The lock flags are statics and carry over from the scene before; without isResetVar this
    // scene starts with them as they were.
    if (!isResetVar) return;
    // A scene left while content was locked must not start with that lock still set.
    SystemLock::isLock = false;
    SystemLock::lockNow = false;
}

void SceneManager::GotoScene(std::string name) {
    // The name is stored before the request, because the loading scene has nothing else to tell it
    // where to go.
    sceneName = std::move(name);
    app().requestScene(kLoadingScene);
}

void SceneManager::GotoURL(std::string url) {
    auto* opener = app().services().find<UrlOpener>();
    if (!opener) {
        log().error("SceneManager on " + node().path() + ": no URL opener; cannot open " + url);
        return;
    }
    // The opener checks the scheme (http and https only) and logs a refusal itself.
    opener->open(url);
}

void SceneManager::GotoSetModel(int id) { SystemModel::modelID = id; }

void SceneManager::SetSceneToGO(std::string name) { sceneName = std::move(name); }

// The step shared by both language operations; it requests no scene, so each caller decides what
// is loaded afterwards.
void SceneManager::chooseLanguage(int language) {
    const auto lang = static_cast<Language>(language);
    SystemLanguage::SetLang(app(), lang);
    log().info(SystemLanguage::nameOf(lang));
}

void SceneManager::SetLanguage(int language) {
    chooseLanguage(language);
    // sceneName is not written here, so the target is whatever GotoScene, SetSceneToGO or
    // SetLanguage_GotoScene stored last.
    app().requestScene(kLoadingScene);
}

void SceneManager::SetLanguage_GotoScene(int language) {
    chooseLanguage(language);
    sceneName = nextScene;
    app().requestScene(kLoadingScene);
}

}  // namespace arbook
