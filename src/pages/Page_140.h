#pragma once
// The drag-and-drop scoring page: picture items dropped on the model's drop target add their points
// to the page total; the result picture for the total and a reset button appear while the total is
// above zero, and the model's animator is sent to the state numbered by the total.

#include <vector>

#include "platform/Component.h"
#include "platform/FieldTraits.h"
#include "platform/MissingReference.h"
#include "platform/Object.h"

namespace arbook {

class Animator;
class Image;
class Node;
class Renderer;
class RotateWithDrag;

class Page_140 : public Component {
public:
    static inline Ref<Page_140> instance;  // the live page, set by its creation hook

    // --- scene data ---
    Ref<Animator> anim;                 // integer parameter "State", trigger "Action"
    int index = 0;                      // the page total since the last reset
    Ref<Renderer> box;                  // the part of the model that stays visible
    std::vector<Ref<Node>> dragObjects; // the picture items, each with a DragDrop_140
    Ref<Node> resetButton;
    Ref<Image> resultImage;
    std::vector<AssetPath> sprites;     // entry t - 1 is the result picture of the total t
    Ref<RotateWithDrag> rotateWithDrag; // switched off while an item is dragged

    // Whether the page still waits for its first activation.
    bool isFirstTime() const { return firstTime; }

    // Becomes `instance`.
    void onCreate() override;
    // First activation: hides the model's parts; every later one: Reset().
    void onEnable() override;

    // Sets every renderer on this node and its active descendants to `flag`, then enables `box`.
    void SetMeshRenderer(bool flag);
    // Total 0, animator state 0, parts hidden, result and reset button hidden, every item back home.
    void Reset();
    // Sets the animator integer "State" to `state`, then fires the trigger "Action".
    void PlayAnimation(int state);
    // Adds `score` to the total; above zero shows the result picture for it; plays the new total.
    void ProcessScore(int score);

    // Switches the model's rotate-by-drag component on or off (the items call it around a drag).
    void setTurning(bool on);

private:
    bool firstTime = true;
    MissingOnce missing_;
};

}  // namespace arbook
