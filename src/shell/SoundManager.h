#pragma once
// Makes the app's one persistent sound object: a copy of a template, named "SoundObject", kept
// across scene loads. Every scene may carry a SoundManager; only the first one makes the copy.

#include "platform/Component.h"
#include "platform/Object.h"

namespace arbook {

class SoundManager : public Component {
public:
    // The name the sound object is found by (the template must carry it).
    static constexpr const char* kSoundObjectName = "SoundObject";

    // The sound object's template (a node with an AudioSource, named "SoundObject").
    Ref<Node> soundObject;

    // Makes the copy unless a node named "SoundObject" is active already.
    void onCreate() override;
};

}  // namespace arbook
