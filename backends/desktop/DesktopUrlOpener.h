#pragma once
// Opens http and https URLs in the desktop's browser through xdg-open, started without a shell and
// never waited on; refused URLs are logged with their scheme.

#include <functional>
#include <string>
#include <vector>

#include "backends/desktop/ProcessLauncher.h"
#include "platform/Log.h"
#include "platform/storage/UrlOpener.h"

namespace arbook {

class DesktopUrlOpener : public UrlOpener {
public:
    // Starts a program from its argument list; replaced in tests to see what would run.
    using Launch = std::function<LaunchResult(const std::vector<std::string>& argv)>;

    // Opens through xdg-open with its own launcher. `log` must outlive the opener.
    explicit DesktopUrlOpener(Log& log);
    // Opens through `launch` instead of starting a process.
    DesktopUrlOpener(Log& log, Launch launch);

    bool open(std::string_view url) override;
    // Collects browser openers that have exited; called once per frame, never blocks.
    void reapChildren() { launcher_.reap(); }

    // The argument list that opens `url`: {"xdg-open", url}. The URL is one argument, never parsed
    // by a shell, and cannot be taken for an option since it starts with its scheme.
    static std::vector<std::string> commandFor(std::string_view url);

private:
    Log& log_;
    ProcessLauncher launcher_;
    Launch launch_;
};

}  // namespace arbook
