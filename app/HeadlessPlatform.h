#pragma once
// The headless platform: deterministic in-process backends for `arbook play`, `arbook run` without a
// window, and tests. The network, storage and physics backends are the real ones where a headless
// run can use them (SQLite in a given data folder, Bullet).

#include <filesystem>
#include <optional>

#include "platform/Book.h"

namespace arbook {

class App;

struct HeadlessOptions {
    std::filesystem::path dataDir;  // the persistent data folder of this run
    // The simulated devices (media, tracker, touch and pointer input, immediate-mode GUI). Off when
    // the caller puts real ones in their place (the desktop app).
    bool simDevices = true;
};

void installHeadlessPlatform(App& app, const HeadlessOptions& options);
// The simulated devices alone, in the order they must be installed in.
void installSimDevices(App& app);

// Opens the book at `dir` for a run of `app`: its log echoed to standard output, the book's settings
// applied, the headless platform installed. Nullopt (after printing the book's errors) when the book
// cannot be opened. With `simDevices` off the caller installs the devices.
std::optional<Book> openBookForRun(App& app, const std::filesystem::path& dir, bool simDevices = true);

// Waits until the platform's work in flight has settled (App::workInFlight), as a run on the virtual
// clock does after loading its first scene and after every frame. False, after writing what is still in
// flight to standard error, when it has not settled within a minute.
bool settleVirtualFrame(App& app);

}  // namespace arbook
