#pragma once
// InputField: an editable text. A click focuses it; typed text (the window's keyboard, an input
// script's text lines or a test's UIDriver::Type, all through Input::inputString) passes the
// content type and character limit; Backspace deletes, Return or losing focus ends the edit.
#include "engine/ui/selectable.h"

namespace engine {

enum class ContentType {
    Standard, Autocorrected, IntegerNumber, DecimalNumber, Alphanumeric, Name, EmailAddress, Password, Pin, Custom
};

class InputField : public Selectable, public IPointerClickHandler, public IDeselectHandler {
public:
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    int characterLimit = 0;  // 0: no limit
    ContentType contentType = ContentType::Standard;
    UIEvent<std::string> onValueChanged;
    UIEvent<std::string> onEndEdit;

    const std::string& text() const { return text_; }
    // Sets the text (filtered and cut to the limit) and raises onValueChanged when it changed.
    void SetText(std::string t);
    void SetTextWithoutNotify(std::string t);
    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();
    // Typing while focused: each character is filtered by the content type.
    void AppendText(const std::string& typed);
    // A frame's typed text (Input::inputString) while focused, in order: characters as
    // AppendText, '\b' deletes the last character, '\n' or '\r' ends the edit (onEndEdit).
    void Type(const std::string& typed);
    // Deletes the last character (not byte) while focused.
    void Backspace();

    void OnEnable() override;
    void OnPointerClick(const PointerEventData&) override;
    void OnDeselect() override;
    static void Reflect(ClassBuilder<InputField>& c);

private:
    std::string Filter(const std::string& current, const std::string& typed) const;
    void Show();
    std::string text_;
    bool focused_ = false;
};

}  // namespace engine
