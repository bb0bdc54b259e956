/*
 * Maps the setting's exact text to a sample count; "3" or "16" falls through to the default, 4 or
 * 1.
 */
#include "backends/sdl/RenderSettings.h"

#include <string>

#include "platform/Settings.h"

namespace arbook {

int renderSamples(const Settings& settings, bool softwareGl) {
    const std::string value = settings.get("render.samples");
    if (value == "0" || value == "1") return 1;
    if (value == "2") return 2;
    if (value == "4") return 4;
    if (value == "8") return 8;
    return softwareGl ? 1 : 4;
}

}  // namespace arbook
