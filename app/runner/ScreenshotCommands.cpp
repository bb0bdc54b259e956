// `screenshot NAME`: the scene as the desktop renderer draws it now, written to NAME.png in the
// folder of the run setting "screenshots.dir". Without that setting the command does nothing, so a
// tour can mark its key moments and still run where no GL context can be had.

#include <filesystem>
#include <memory>

#include "backends/opencv/PagePictureFeed.h"
#include "backends/sdl/GlRenderer.h"
#include "backends/sdl/PngWriter.h"
#include "backends/sdl/SdlWindow.h"
#include "platform/Screen.h"
#include "runner/ScenarioRunner.h"

namespace arbook {

namespace {

// A hidden window's GL context and a renderer on it, kept with the app (and gone with it).
struct ScreenshotRenderer {
    std::unique_ptr<SdlWindow> window;    // the context: declared first, so it goes last
    std::unique_ptr<GlRenderer> renderer;
};

GlRenderer& rendererOf(App& app) {
    if (auto* made = app.services().find<ScreenshotRenderer>()) return *made->renderer;
    SdlWindowOptions options;
    options.width = Screen::of(app).width();
    options.height = Screen::of(app).height();
    options.visible = false;
    options.vsync = false;
    std::string error;
    auto shots = std::make_unique<ScreenshotRenderer>();
    shots->window = SdlWindow::open(options, error);
    if (shots->window) shots->renderer = GlRenderer::create(error);
    if (!shots->renderer) throw ScenarioError("screenshots cannot be drawn here: " + error);
    return *app.services().provide<ScreenshotRenderer>(std::move(shots)).renderer;
}

}  // namespace

ARBOOK_SCENARIO_COMMAND(screenshot, "screenshot", "screenshot NAME", 1, 1) {
    const std::string dir = runner.app().settings().get("screenshots.dir");
    if (dir.empty()) return;
    const std::filesystem::path name = args[0];
    if (name.empty() || name.has_parent_path() || name.is_absolute())
        throw ScenarioError("screenshot takes a plain name, found \"" + args[0] + "\"");
    GlRenderer& renderer = rendererOf(runner.app());
    // Without a camera, the picture behind the scene is drawn from the scripted poses, so that the
    // content shows on its printed page.
    App& app = runner.app();
    if (!app.services().find<CameraFeed>()) app.services().provide<CameraFeed>(std::make_unique<PagePictureFeed>(bookPages(app)));
    if (auto* pages = dynamic_cast<PagePictureFeed*>(app.services().find<CameraFeed>())) pages->draw(app);
    renderer.render(runner.app());
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const auto file = std::filesystem::path(dir) / (args[0] + ".png");
    std::string error;
    if (!writePng(file, renderer.readPixels(), error)) throw ScenarioError(error);
    runner.out() << "screenshot: " << file.string() << "\n";
}

}  // namespace arbook
