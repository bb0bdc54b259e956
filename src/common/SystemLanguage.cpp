/*
 * Keeps the current language in a static field registered as a global, and copies each change made
 * through SetLang() to the preference store.
 */
#include "common/SystemLanguage.h"

#include "platform/App.h"
#include "platform/Registry.h"
#include "platform/storage/PreferenceStore.h"

namespace arbook {

ARBOOK_REGISTER(SystemLanguage) {
    type.global("language", &SystemLanguage::language, Language::English);
}

void SystemLanguage::SetLang(App& app, Language lang) {
    language = lang;
    // The language is already switched here, so a missing store costs only the stored copy.
    if (auto* prefs = app.services().find<PreferenceStore>()) {
        prefs->setInt("Language", static_cast<int>(lang));
    } else {
        app.log().error("SystemLanguage: no preference store; \"Language\" not written");
    }
}

// An index outside the name list comes back as digits: 2 gives "Thailand", 7 gives "7".
std::string SystemLanguage::nameOf(Language lang) {
    const auto& names = EnumNames<Language>::names();
    const int index = static_cast<int>(lang);
    return index >= 0 && index < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(index)]
                                                                 : std::to_string(index);
}

}  // namespace arbook
