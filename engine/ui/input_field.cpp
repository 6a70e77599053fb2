/*
 * Keeps the edited string of an input field and mirrors it into the text and placeholder graphics.
 * New text passes Filter, lands in text_ and is drawn by Show; onValueChanged comes last, so
 * listeners find the display already updated. Typing and Backspace work only between
 * ActivateInputField and DeactivateInputField, which share focused_.
 */
#include "engine/ui/input_field.h"

#include <cctype>

namespace engine {

// Tests each byte against the text built so far, so '-' passes only at the start and a second '.'
// is dropped: "1-2.5.3" as DecimalNumber gives "12.53". A rejected byte is skipped and the rest is
// still read.
std::string InputField::Filter(const std::string& current, const std::string& typed) const {
    std::string out = current;
    for (char ch : typed) {
        unsigned char u = static_cast<unsigned char>(ch);
        bool ok = true;
        switch (contentType) {
            case ContentType::IntegerNumber:
                ok = std::isdigit(u) || (ch == '-' && out.empty());
                break;
            case ContentType::DecimalNumber:
                ok = std::isdigit(u) || (ch == '-' && out.empty()) || (ch == '.' && out.find('.') == std::string::npos);
                break;
            case ContentType::Pin: ok = std::isdigit(u); break;
            // Bytes from 0x80 up are parts of multi-byte UTF-8 characters, which isalnum cannot
            // judge one at a time, so they pass unchecked.
            case ContentType::Alphanumeric: ok = std::isalnum(u) || u >= 0x80; break;
            case ContentType::Name: ok = std::isalpha(u) || ch == ' ' || ch == '\'' || ch == '-' || u >= 0x80; break;
            case ContentType::EmailAddress:
                ok = std::isalnum(u) || std::string_view("!#$%&'*+-/=?^_`{|}~.@").find(ch) != std::string_view::npos;
                break;
            default: ok = ch != '\n' && ch != '\r'; break;
        }
        if (!ok) continue;
        if (characterLimit > 0) {
            // Count characters, not UTF-8 bytes.
            int chars = 0;
            for (unsigned char b : out)
                if ((b & 0xC0) != 0x80) ++chars;
            // Only a byte that starts a character stops the loop. Continuation bytes still pass,
            // or the last allowed character would be cut in half.
            if ((u & 0xC0) != 0x80 && chars >= characterLimit) break;
        }
        out.push_back(ch);
    }
    return out;
}

void InputField::SetTextWithoutNotify(std::string t) {
    text_ = Filter("", t);
    Show();
}

void InputField::SetText(std::string t) {
    std::string filtered = Filter("", t);
    if (filtered == text_) return;
    text_ = std::move(filtered);
    Show();
    onValueChanged.Invoke(text_);
}

void InputField::AppendText(const std::string& typed) {
    if (!focused_ || !IsInteractable()) return;
    std::string next = Filter(text_, typed);
    if (next == text_) return;
    text_ = std::move(next);
    Show();
    onValueChanged.Invoke(text_);
}

void InputField::Type(const std::string& typed) {
    std::string run;
    // Collecting characters makes a whole run raise one onValueChanged. Flushing before each
    // control character keeps the order: "ab\bc" goes through "ab" and "a" to "ac".
    auto flush = [&] {
        if (!run.empty()) AppendText(run);
        run.clear();
    };
    for (char ch : typed) {
        if (!focused_) return;  // Return ended the edit: the rest goes nowhere
        if (ch == '\b') {
            flush();
            Backspace();
        } else if (ch == '\n' || ch == '\r') {
            flush();
            DeactivateInputField();
        } else {
            run.push_back(ch);
        }
    }
    flush();
}

void InputField::Backspace() {
    if (!focused_ || !IsInteractable() || text_.empty()) return;
    // "aé" is three bytes: cut starts at 2, steps back to 1 and leaves "a".
    std::size_t cut = text_.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(text_[cut]) & 0xC0) == 0x80) --cut;  // UTF-8 continuation
    text_.resize(cut);
    Show();
    onValueChanged.Invoke(text_);
}

void InputField::Show() {
    if (Text* t = textComponent.get())
        t->text = contentType == ContentType::Password || contentType == ContentType::Pin ? std::string(text_.size(), '*') : text_;
    // Hides the placeholder through its tint, leaving its own colour and active state alone.
    if (Graphic* p = placeholder.get()) p->tint.a = text_.empty() ? 1.f : 0.f;
}

void InputField::ActivateInputField() {
    if (!IsInteractable()) return;
    focused_ = true;
    EventSystem::SetSelectedGameObject(gameObject());
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the event, so a listener that calls back in, or a later OnDeselect, does not
    // raise onEndEdit again for the same edit.
    focused_ = false;
    onEndEdit.Invoke(text_);
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    Show();
}

void InputField::OnPointerClick(const PointerEventData&) { ActivateInputField(); }
void InputField::OnDeselect() { DeactivateInputField(); }

// Writing "text" by reflection runs SetText, so it is filtered by the contentType and
// characterLimit set at that moment and can raise onValueChanged.
void InputField::Reflect(ClassBuilder<InputField>& c) {
    c.base<Selectable>()
        .field("textComponent", &InputField::textComponent)
        .field("placeholder", &InputField::placeholder)
        .field("characterLimit", &InputField::characterLimit)
        .field("contentType", &InputField::contentType)
        .property("text", [](InputField& f) { return f.text(); }, [](InputField& f, std::string t) { f.SetText(std::move(t)); })
        .property("isFocused", &InputField::isFocused)
        .property("onValueChanged", [](InputField& f) { return f.onValueChanged.persistentCalls(); },
                  [](InputField& f, std::vector<PersistentCall> calls) { f.onValueChanged.SetPersistentCalls(std::move(calls)); })
        .property("onEndEdit", [](InputField& f) { return f.onEndEdit.persistentCalls(); },
                  [](InputField& f, std::vector<PersistentCall> calls) { f.onEndEdit.SetPersistentCalls(std::move(calls)); })
        .method("ActivateInputField", &InputField::ActivateInputField)
        .method("DeactivateInputField", &InputField::DeactivateInputField);
}

}  // namespace engine
