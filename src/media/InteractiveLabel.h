#pragma once
// A clickable label box for one part of a model, drawn in screen space with the immediate-mode GUI:
// the box is pushed outward from the screen centre and joined to the part by a leader line; a click
// on it fires `_event`. It places itself through the lock controller's camera in use, and can be
// limited to the frames in which the camera sees this part first along its line of sight.
//
// The box lags one step: each GUI step draws its line to the box stored by the step before and its
// button at the box it has just computed.

#include <string>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Math.h"
#include "platform/MissingReference.h"
#include "platform/gui/GuiRect.h"

namespace arbook {

class Camera;

class InteractiveLabel : public Component {
public:
    // --- scene data ---
    std::string text;                        // caption of the box
    Vec2 label_size{100, 30};                // box width and height, pixels
    float extend_x = 0;                      // fixed extra push away from the centre, pixels
    float extend_y = 0;
    float factorScale_x = 0.5f;              // push as a fraction of the part's distance from the centre
    float factorScale_y = 0.5f;
    Color lineColor{255, 0, 0, 0.5f};        // leader line colour (red given as 255, drawn clamped)
    float lineWidth = 1;
    float space_start_Line = 10;             // gap between the part and the line's start
    float space_end_Line = 20;               // gap between the line's end and the box centre
    bool showLabelWhenYouSeeObject = false;  // show only while the camera sees this part first
    Event<> _event;                          // fired when the box is clicked

    // --- state (read by tools and tests) ---
    // The part's last screen position: pixels, origin bottom-left, y up.
    Vec2 screenPosition() const { return pos; }
    // The box as last computed: GUI pixels, origin top-left, y down.
    const GuiRect& labelRect() const { return rect; }
    int directionX() const { return direction_x; }
    int directionY() const { return direction_y; }
    bool shown() const { return isShow; }

    // Visibility: with showLabelWhenYouSeeObject, a ray from the camera through the part decides.
    void onUpdate() override;
    // Draws the label while it is shown.
    void onGui() override;

private:
    // Computes the new box, draws the line towards `rectLabel` (the box stored before) and the button
    // at the new box. `contentName` is not used.
    void DrawLabel(GuiRect rectLabel, const std::string& contentName);
    // The lock controller's camera in use, or nullptr (with one error line) when there is none.
    Camera* mainCam();

    Vec2 pos{0, 0};
    GuiRect rect;
    int direction_x = 1;
    int direction_y = 1;
    bool isShow = true;
    MissingOnce missing_;
};

}  // namespace arbook
