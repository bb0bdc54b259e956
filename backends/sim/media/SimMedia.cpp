/*
 * Registers the sim media backends and works out how long a file plays, trying the sidecar, then
 * the setting, then infinity, which no advancing position reaches.
 */
#include "backends/sim/media/SimMedia.h"

#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>

#include "backends/sim/media/SimAudioBackend.h"
#include "backends/sim/media/SimVideoBackend.h"
#include "platform/App.h"

namespace arbook {

void installSimMedia(App& app) {
    app.services().provide<VideoBackend>(std::make_unique<SimVideoBackend>(app));
    app.services().provide<AudioBackend>(std::make_unique<SimAudioBackend>(app));
}

double simMediaLength(const std::filesystem::path& file, const Settings& settings,
                      std::string_view settingKey) {
    std::ifstream sidecar(file.string() + ".length");
    std::string text;
    if (sidecar && std::getline(sidecar, text)) {
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        // strtod reads a leading number, so "12.5 s" gives 12.5; text without one, zero or a
        // negative value falls through to the setting.
        if (end != text.c_str() && v > 0) return v;
    }
    const double fromSetting = settings.getNumber(settingKey, 0);
    if (fromSetting > 0) return fromSetting;
    return std::numeric_limits<double>::infinity();
}

}  // namespace arbook
