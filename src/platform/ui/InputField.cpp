/*
 * Holds the content of a text entry, filters and limits what goes in, and mirrors the result into
 * a text component and a placeholder. Setters and typing both gather their characters through
 * accepted(); an edit then ends in changed(), which refreshes the view and fires the event if
 * wanted. The focus is not stored here: the field asks UIInput who holds it, and UIInput calls
 * endEdit() when it leaves.
 */
#include "platform/ui/InputField.h"

#include <cstdint>

#include "platform/App.h"
#include "platform/Node.h"
#include "platform/Registry.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIInput.h"
#include "platform/ui/Utf8.h"

namespace arbook {

ARBOOK_REGISTER(InputField) {
    type.about("a one-line (or multi-line) text entry");
    type.base<Selectable>()
        .field("text", &InputField::text, "UTF-8")
        .field("characterLimit", &InputField::characterLimit,
               "at most this many characters; 0 or less: no limit")
        .field("contentType", &InputField::contentType, "which characters it takes")
        .field("multiLine", &InputField::multiLine,
               "false: line feeds, carriage returns and tabs are dropped")
        .field("textComponent", &InputField::textComponent, "shows displayText(), if set")
        .field("placeholder", &InputField::placeholder, "shown exactly while the text is empty, if set")
        .field("onValueChanged", &InputField::onValueChanged, "the text, on every change")
        .field("onEndEdit", &InputField::onEndEdit, "the text, when the focus leaves (or on submit)")
        .op("SetText", &InputField::setText, {"value"},
            "replaces the text (filtered and limited); fires onValueChanged when it changes")
        .op("SetTextWithoutNotify", &InputField::setTextWithoutNotify, {"value"},
            "the same without the event")
        .op("Focus", &InputField::focus,
            "gives this field the focus (if it is interactable), ending the edit of the one that had it")
        .op("Unfocus", &InputField::unfocus,
            "takes the focus away from this field, if it has it, ending its edit (onEndEdit fires)");
}

namespace {
bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

bool isAsciiAlnum(char32_t c) { return isDigit(c) || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

// Whether `c` may follow `before` (the text so far) in a field of this type.
bool accepts(ContentType type, char32_t c, const std::vector<char32_t>& before) {
    // Lets a decimal number hold one point only: after "1.5" a further '.' is refused.
    auto has = [&before](char32_t x) {
        for (char32_t b : before) {
            if (b == x) return true;
        }
        return false;
    };
    switch (type) {
        case ContentType::Standard:
        case ContentType::Password: return true;
        case ContentType::Pin: return isDigit(c);
        // A minus passes only as the very first character: into an empty field "-5" goes whole,
        // while "5-3" becomes "53".
        case ContentType::IntegerNumber: return isDigit(c) || (c == U'-' && before.empty());
        case ContentType::DecimalNumber:
            return isDigit(c) || (c == U'-' && before.empty()) || (c == U'.' && !has(U'.'));
        case ContentType::Alphanumeric: return isAsciiAlnum(c);
    }
    return false;
}
}  // namespace

std::vector<char32_t> InputField::accepted(std::string_view add, std::vector<char32_t> before) const {
    // Without a limit this is SIZE_MAX, so the size test below never ends the loop.
    const std::size_t limit = characterLimit > 0 ? static_cast<std::size_t>(characterLimit) : SIZE_MAX;
    std::vector<char32_t> taken;
    for (char32_t c : decodeUtf8(add)) {
        if (before.size() >= limit) break;
        if (!multiLine && (c == U'\n' || c == U'\r' || c == U'\t')) continue;
        if (!accepts(contentType, c, before)) continue;
        // `before` grows with each character taken, so the next one is judged against the text as
        // it would then stand. With a limit of 5 and "abc" present, "defg" yields "de". Refused
        // characters use up none of the limit.
        before.push_back(c);
        taken.push_back(c);
    }
    return taken;
}

void InputField::setText(std::string value) {
    const std::string next = encodeUtf8(accepted(value, {}));
    // Compares the filtered text, so a value that differs only by refused characters fires
    // nothing.
    if (next == text) return;
    text = next;
    changed(true);
}

void InputField::setTextWithoutNotify(std::string value) {
    text = encodeUtf8(accepted(value, {}));
    changed(false);
}

void InputField::type(std::string_view typed) {
    if (!isInteractable()) return;
    // Typed characters join the text as it is; only they pass the filter and the limit.
    const std::vector<char32_t> taken = accepted(typed, decodeUtf8(text));
    if (taken.empty()) return;
    text += encodeUtf8(taken);
    changed(true);
}

void InputField::backspace() {
    if (!isInteractable()) return;
    // Works on decoded characters because one may span several bytes: a Thai letter takes three in
    // UTF-8, and cutting a single byte would leave a broken sequence.
    std::vector<char32_t> chars = decodeUtf8(text);
    if (chars.empty()) return;
    chars.pop_back();
    text = encodeUtf8(chars);
    changed(true);
}

void InputField::submit() {
    if (multiLine) {
        // The line feed passes the same filter and limit as typed text, so a Pin field or a full
        // one drops it.
        type("\n");
        return;
    }
    unfocus();
}

void InputField::focus() {
    if (!isInteractable()) return;
    if (UIInput* in = UIInput::of(app())) in->setFocus(this);
}

void InputField::unfocus() {
    UIInput* in = app().services().find<UIInput>();
    // Clears the focus only when this field holds it; otherwise the call would end another field's
    // edit.
    if (in && in->focused() == this) in->setFocus(nullptr);
}

bool InputField::isFocused() const {
    const UIInput* in = app().services().find<UIInput>();
    return in && in->focused() == this;
}

void InputField::endEdit() { onEndEdit(text); }

std::string InputField::displayText() const {
    if (contentType != ContentType::Password && contentType != ContentType::Pin) return text;
    return std::string(utf8Length(text), '*');
}

void InputField::changed(bool notify) {
    // The view comes first, so that handlers of onValueChanged find the shown text and the
    // placeholder already up to date.
    refreshView();
    if (notify) onValueChanged(text);
}

void InputField::refreshView() {
    if (Text* t = textComponent.get()) t->text = displayText();
    // Switches the placeholder only when its state differs from the wanted one, so typing further
    // into a filled field leaves it alone.
    if (Node* p = placeholder.get(); p && p->activeSelf() != text.empty()) p->setActive(text.empty());
}

void InputField::onStart() { refreshView(); }

void InputField::onDisable() {
    if (UIInput* in = app().services().find<UIInput>()) in->dropFocus(this);
}

}  // namespace arbook
