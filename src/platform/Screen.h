#pragma once
// The size of the screen the app draws on, in integer pixels. Screen points are measured from the
// bottom-left corner, x to the right and y up.
//
// One Screen per app, a service: the one size that the renderer, the UI and the pointer input use.
// Screen::of() makes it from the settings "screen.width" and "screen.height" (default 1080 by 1920, a
// portrait phone) the first time it is asked for; a window backend calls setSize() when the real
// size is known or changes. The settings themselves stay as the book gives them: they are the
// book's reference resolution, which root canvases scale from (Canvas.h).

namespace arbook {

class App;
class Settings;

class Screen {
public:
    static constexpr int kDefaultWidth = 1080;
    static constexpr int kDefaultHeight = 1920;

    // A screen of the size the settings give; a missing or unusable value (not a number, below 1)
    // takes the default.
    explicit Screen(const Settings& settings);
    // A screen of the given size (see setSize).
    Screen(int width, int height) { setSize(width, height); }

    // The app's screen, provided from the app's settings on first use.
    static Screen& of(App& app);

    int width() const { return width_; }
    int height() const { return height_; }
    // Width over height.
    float aspect() const { return static_cast<float>(width_) / static_cast<float>(height_); }
    // Sizes below 1 pixel are taken as 1, so that the aspect is always defined.
    void setSize(int width, int height);

private:
    int width_ = kDefaultWidth;
    int height_ = kDefaultHeight;
};

}  // namespace arbook
