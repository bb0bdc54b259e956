/*
 * Puts each URL through browserUrlRefusal, where empty text means accepted; a refused one is
 * logged and never reaches opened_.
 */
#include "backends/sim/storage/RecordingUrlOpener.h"

namespace arbook {

bool RecordingUrlOpener::open(std::string_view url) {
    const std::string refusal = browserUrlRefusal(url);
    if (!refusal.empty()) {
        log_.warning(refusal);
        return false;
    }
    opened_.emplace_back(url);
    log_.info("opening URL in the browser: " + std::string(url));
    return true;
}

}  // namespace arbook
