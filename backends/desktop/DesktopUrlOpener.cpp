/*
 * Turns a URL into a two-word command and runs it through a replaceable launch function, once
 * browserUrlRefusal has raised no objection to the URL.
 */
#include "backends/desktop/DesktopUrlOpener.h"

namespace arbook {

// The lambda holds `this`, so the opener must stay at one address; launcher_ cannot be copied,
// which rules out copies of the opener too.
DesktopUrlOpener::DesktopUrlOpener(Log& log)
    : log_(log), launch_([this](const std::vector<std::string>& argv) { return launcher_.launch(argv); }) {}

DesktopUrlOpener::DesktopUrlOpener(Log& log, Launch launch) : log_(log), launch_(std::move(launch)) {}

std::vector<std::string> DesktopUrlOpener::commandFor(std::string_view url) { return {"xdg-open", std::string(url)}; }

bool DesktopUrlOpener::open(std::string_view url) {
    const std::string refusal = browserUrlRefusal(url);
    if (!refusal.empty()) {
        log_.warning(refusal);
        return false;
    }
    const LaunchResult started = launch_(commandFor(url));
    if (!started.ok()) {
        log_.error("cannot open a URL in the browser: " + started.error);
        return false;
    }
    log_.info("opening URL in the browser: " + std::string(url));
    return true;
}

}  // namespace arbook
