#pragma once
// The model finder page: the pupil drops items of two kinds into cells, the page counts each kind, and
// a search shows the first model whose pair equals the two counts, or the no-result panel.

#include <vector>

#include "pages/Model183.h"
#include "platform/Component.h"
#include "platform/MissingReference.h"
#include "platform/Object.h"

namespace arbook {

class Drag183;
class Node;

class Page183 : public Component {
public:
    static inline Ref<Page183> instance;  // the live page: set on creation and on every activation

    // --- scene data ---
    Ref<Node> canvasSearch;  // the dragging step with the search button
    Ref<Node> canvasResult;  // the result step
    Ref<Node> rawImage;      // the view that shows the found model
    Ref<Node> noResult;      // shown when no model matches
    int numB = 0;            // first-kind items dropped since the last reset
    int numE = 0;            // second-kind items dropped since the last reset
    std::vector<Model183> models;      // in search order
    std::vector<Ref<Drag183>> drags;   // the picture items

    // Whether the page still waits for its first activation.
    bool isFirstTime() const { return firstTime; }

    // Becomes `instance`.
    void onCreate() override;
    // Becomes `instance`; every activation after the first resets the page.
    void onEnable() override;

    // Hides every model, unlocks every item back under its first parent, zeroes both counts, back to
    // the search step.
    void Reset();
    // Sets every model's world rotation to none.
    void ResetRotate();
    // Makes each model active exactly when it is `obj`.
    void SetObject(Node* obj);
    // The first model whose pair equals (numB, numE) becomes the only one shown: true; else false,
    // nothing changed.
    bool FindModel();
    // Shows the found model's view or the no-result panel, then the result step.
    void Search();
    // Counts one dropped item: kind 1 into numB, any other kind into numE.
    void AddScore(int n);

private:
    bool firstTime = true;
    MissingOnce missing_;
};

}  // namespace arbook
