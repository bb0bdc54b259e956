#include "shell/SceneManager.h"

#include "common/SystemLanguage.h"
#include "marker/SystemLock.h"
#include "platform/App.h"
#include "platform/Registry.h"
#include "platform/storage/UrlOpener.h"
#include "shell/SystemModel.h"

namespace arbook {

ARBOOK_REGISTER(SceneManager) {
    type.about("the scene controls of a content scene");
    type.field("nextScene", &SceneManager::nextScene, "the scene SetLanguage_GotoScene goes to")
        .field("isResetVar", &SceneManager::isResetVar,
               "clear the lock state (isLock, lockNow) when this scene starts")
        .op("GotoScene", &SceneManager::GotoScene, {"name"}, "sceneName := name; load \"Loading\"")
        .op("GotoURL", &SceneManager::GotoURL, {"url"}, "opens `url` in the device's browser (web URLs only)")
        .op("GotoSetModel", &SceneManager::GotoSetModel, {"id"}, "SystemModel.modelID := id")
        .op("SetSceneToGO", &SceneManager::SetSceneToGO, {"name"}, "sceneName := name; nothing is loaded")
        .op("SetLanguage", &SceneManager::SetLanguage, {"language"},
            "sets the language and reloads the scene named by sceneName, unchanged, through \"Loading\"")
        .op("SetLanguage_GotoScene", &SceneManager::SetLanguage_GotoScene, {"language"},
            "sets the language and goes to nextScene through \"Loading\"")
        .global("sceneName", &SceneManager::sceneName, std::string(),
                "the scene the \"Loading\" scene loads next; unset (empty) at every app start");
}

void SceneManager::onStart() {
    if (!isResetVar) return;
    // A scene left while content was locked must not start with that lock still set.
    SystemLock::isLock = false;
    SystemLock::lockNow = false;
}

void SceneManager::GotoScene(std::string name) {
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

void SceneManager::chooseLanguage(int language) {
    const auto lang = static_cast<Language>(language);
    SystemLanguage::SetLang(app(), lang);
    log().info(SystemLanguage::nameOf(lang));
}

void SceneManager::SetLanguage(int language) {
    chooseLanguage(language);
    app().requestScene(kLoadingScene);
}

void SceneManager::SetLanguage_GotoScene(int language) {
    chooseLanguage(language);
    sceneName = nextScene;
    app().requestScene(kLoadingScene);
}

}  // namespace arbook
