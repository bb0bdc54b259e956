#pragma once
// The app's current language: a global that the start-up flow changes and that narration players
// read when they pick their clip. English at every app start.

#include <string>

#include "platform/Component.h"
#include "platform/FieldTraits.h"

namespace arbook {

class App;

// The languages the book is narrated in; the values index per-language clip lists.
enum class Language : int { English = 0, China = 1, Thailand = 2, Japan = 3 };

// Holder of the current language (a component type only so that the registry owns and resets the
// global and scenarios can read it as SystemLanguage.language).
class SystemLanguage : public Component {
public:
    // The app's current language.
    static inline Language language = Language::English;

    // Makes `lang` the current language and stores it as the integer preference "Language" (which is
    // written for the record only: the language is never restored from it at the next start).
    static void SetLang(App& app, Language lang);

    // The name of `lang` ("English" ... "Japan"), or its number when it has no name.
    static std::string nameOf(Language lang);
};

}  // namespace arbook

ARBOOK_ENUM(arbook::Language, {"English", "China", "Thailand", "Japan"});
