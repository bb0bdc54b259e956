#pragma once
// The headless platform: deterministic in-process backends for `arbook play`, `arbook run` without a
// window, and tests. The network, storage and physics backends are the real ones where a headless
// run can use them (SQLite in a given data folder, Bullet).

#include <filesystem>

namespace arbook {

class App;

struct HeadlessOptions {
    std::filesystem::path dataDir;  // the persistent data folder of this run
};

void installHeadlessPlatform(App& app, const HeadlessOptions& options);

}  // namespace arbook
