#pragma once
// A camera picture drawn from the tracker's poses instead of taken by a camera: every printed page
// that the tracker has a pose for is drawn where its image target's AR camera sees it, over a plain
// table. Headless screenshots of scripted runs show the content on its page with it.
//
// The picture has the screen's size and is meant to be seen through the AR camera's own field of
// view (the scripted tracker reports no lens), so the renderer's covering of the screen leaves it
// as drawn.

#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/tracker/CameraFeed.h"

namespace arbook {

class App;

// One page of the book's tracker datasets.
struct BookPage {
    std::string name;
    Vec2 size;          // printed width (from the dataset) and height (from the page image's shape), metres
    std::string image;  // the page image's path
};

// The pages of the datasets named by the setting "tracker.files", relative to "book.dir" (the first
// of a name wins, as in the tracker). A dataset or image that cannot be read is skipped with a warning.
std::vector<BookPage> bookPages(App& app);

class PagePictureFeed : public CameraFeed {
public:
    explicit PagePictureFeed(std::vector<BookPage> pages);
    ~PagePictureFeed() override;

    const PixelFrame& latestFrame() const override { return frame_; }
    // Draws the picture for the app's tracker, poses and screen size now.
    void draw(App& app);

private:
    struct Images;
    std::vector<BookPage> pages_;
    std::unique_ptr<Images> images_;  // decoded page images, by name, on first use
    PixelFrame frame_;
};

}  // namespace arbook
