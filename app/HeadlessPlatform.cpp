#include "HeadlessPlatform.h"

#include "platform/App.h"

namespace arbook {

void installHeadlessPlatform(App& app, const HeadlessOptions& options) {
    if (!options.dataDir.empty()) app.settings().set("data.folder", options.dataDir.string());
}

}  // namespace arbook
