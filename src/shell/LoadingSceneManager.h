#pragma once
// The only component of the "Loading" scene: loads the scene stored in SceneManager.sceneName as soon
// as it becomes active.

#include "platform/Component.h"

namespace arbook {

class LoadingSceneManager : public Component {
public:
    // Requests the scene named SceneManager.sceneName (an error line instead when it is unset).
    void onStart() override;
};

}  // namespace arbook
