#pragma once
// The scene controls of a content scene: go to a scene (always through "Loading"), open a web page,
// choose a language or a model. Its operations are called from the scene data only (binding keys).

#include <string>

#include "platform/Component.h"

namespace arbook {

class SceneManager : public Component {
public:
    // The scene the "Loading" scene loads next; unset (empty) at every app start.
    static inline std::string sceneName;

    // The scene SetLanguage_GotoScene goes to.
    std::string nextScene;
    // Clear the lock state (isLock, lockNow) when this scene starts.
    bool isResetVar = false;

    // The name of the scene every change of scene passes through.
    static constexpr const char* kLoadingScene = "Loading";

    void onStart() override;

    // sceneName := name; load "Loading".
    void GotoScene(std::string name);
    // Opens `url` in the device's browser (web URLs only).
    void GotoURL(std::string url);
    // SystemModel.modelID := id.
    void GotoSetModel(int id);
    // sceneName := name; nothing is loaded.
    void SetSceneToGO(std::string name);
    // Sets the language and reloads the scene named by sceneName, unchanged, through "Loading".
    void SetLanguage(int language);
    // Sets the language and goes to nextScene through "Loading".
    void SetLanguage_GotoScene(int language);

private:
    void chooseLanguage(int language);
};

}  // namespace arbook
