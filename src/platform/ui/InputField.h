#pragma once
// A one-line (or multi-line) text entry. A press on the field gives it the focus (UIInput keeps the
// single focused field); typed text is appended at the end, a backspace removes the last character,
// and the edit ends when the focus moves away or, on a single-line field, on submit.
//
// `characterLimit` counts characters, not bytes: Thai text is cut between characters, never inside
// one. Text set from code passes through the same content-type filter and limit as typed text, as the
// usual toolkits do. Writing `text` directly bypasses both and fires nothing.

#include <string>
#include <string_view>
#include <vector>

#include "platform/Event.h"
#include "platform/FieldTraits.h"
#include "platform/Object.h"
#include "platform/ui/Selectable.h"

namespace arbook {

class Text;

// Which characters a field takes.
enum class ContentType {
    Standard,       // anything
    IntegerNumber,  // digits, with a minus sign only in front
    DecimalNumber,  // digits and one decimal point, with a minus sign only in front
    Alphanumeric,   // ASCII letters and digits
    Password,       // anything, shown as '*'
    Pin,            // digits, shown as '*'
};

class InputField : public Selectable {
public:
    std::string text;        // UTF-8
    int characterLimit = 0;  // at most this many characters; 0 or less: no limit
    ContentType contentType = ContentType::Standard;  // which characters it takes
    bool multiLine = false;  // false: line feeds, carriage returns and tabs are dropped
    Ref<Text> textComponent;  // shows displayText(), if set
    Ref<Node> placeholder;    // shown exactly while the text is empty, if set
    Event<std::string> onValueChanged;  // the text, on every change
    Event<std::string> onEndEdit;       // the text, when the focus leaves (or on submit)

    // Replaces the text (filtered and limited); fires onValueChanged when it changes.
    void setText(std::string value);
    // The same without the event.
    void setTextWithoutNotify(std::string value);
    // Appends typed text, filtered and limited; fires onValueChanged when something was taken.
    void type(std::string_view typed);
    // Removes the last character; fires onValueChanged when there was one.
    void backspace();
    // Submit (the enter key): on a single-line field ends the edit; on a multi-line field types a
    // line feed.
    void submit();

    // Gives this field the focus (if it is interactable), ending the edit of the one that had it.
    void focus();
    // Takes the focus away from this field, if it has it, ending its edit (onEndEdit fires).
    void unfocus();
    bool isFocused() const;

    // The text as shown: '*' for each character of a Password or Pin field.
    std::string displayText() const;

    // Hooks and pointer handlers: called by the runtime and by UIInput only.
    void onStart() override;
    void onDisable() override;

private:
    friend class UIInput;
    // Called by UIInput when the focus leaves this field.
    void endEdit();
    // The characters of `add` that may follow `before` under the content type and the limit.
    std::vector<char32_t> accepted(std::string_view add, std::vector<char32_t> before) const;
    void changed(bool notify);
    void refreshView();
};

}  // namespace arbook

ARBOOK_ENUM(arbook::ContentType, {"Standard", "IntegerNumber", "DecimalNumber", "Alphanumeric", "Password", "Pin"});
