/*
 * Creates the sound object from a template the first time it is needed and marks it to survive
 * scene loads. The object's name is the only link: it stops later scenes from making a second
 * copy, and PlaySFX finds the object by it.
 */
#include "shell/SoundManager.h"

#include "platform/App.h"
#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(SoundManager) {
    type.about("makes the app's one persistent sound object");
    type.required("soundObject", &SoundManager::soundObject,
                  "the sound object's template (a node with an AudioSource, named \"SoundObject\")");
}

void SoundManager::onCreate() {
    // A copy kept from an earlier scene ends the work here, before the template is even looked at.
    if (app().find(kSoundObjectName)) return;
    if (!soundObject) {
        log().error("SoundManager on " + node().path() + ": soundObject is not set");
        return;
    }
    if (soundObject->name() != kSoundObjectName) {
        // The copy could never be found again, so every scene would make another one.
        log().warning("SoundManager on " + node().path() + ": template \"" + soundObject->name() +
                      "\" is not named " + kSoundObjectName);
    }
    Node* copy = app().instantiate(*soundObject);
    if (!copy) return;
    // The copy gets the template's exact name, since the lookup above compares against that name.
    copy->setName(soundObject->name());
    copy->keepAcrossLoads();
    log().info("SoundManager: " + copy->name() + " made, kept across scene loads");
}

}  // namespace arbook
