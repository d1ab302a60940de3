// A one-line text entry. A press on it gives it focus; it then takes typed text (UTF-8, Chinese
// included) and keys: Left/Right/Home/End move the caret, with Shift they extend the selection, Ctrl+A
// selects all, Backspace/Delete remove the selection or one character, Return ends the edit, Escape ends
// it with the text it had when it got focus. A press anywhere else ends the edit too. onEndEdit tells the
// text at the end of every edit; onValueChanged every change.
//
// characterLimit counts UTF-16 units (a Chinese character is one, a character beyond U+FFFF two), 0 for
// none; typing stops at the limit without splitting a character. The label shows the text as it is
// (markup off); the placeholder shows while the text is empty. The caret blinks and the selection is
// drawn behind the text by a graphic of the field's own, made as the label's first child.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Graphic;
class Text;

class InputField : public Selectable {
public:
    Event<void(const std::string&)> onValueChanged;
    Event<void(const std::string&)> onEndEdit;
    Color caretColor{1, 1, 1, 1};
    Color selectionColor{0.66f, 0.81f, 1.0f, 0.5f};
    float caretBlinkRate = 0.85f; // blinks a second
    float caretWidth = 2.0f;

    const std::string& text() const { return text_; }
    // Sets the text (cut to the limit), moves the caret to its end and raises onValueChanged.
    void SetText(std::string_view text);
    int characterLimit() const { return limit_; }
    void SetCharacterLimit(int units);

    void SetTextComponent(Text* text);
    Text* textComponent() const { return text_component_.Get(); }
    void SetPlaceholder(Graphic* placeholder);

    bool isFocused() const { return focused_; }
    // Code point positions of the caret and of the selection's other end (equal when nothing is selected).
    int caretPosition() const { return caret_; }
    int selectionAnchor() const { return anchor_; }
    void SetSelection(int anchor, int caret);
    // Gives focus, or ends the edit (as a press elsewhere does).
    void ActivateInputField();
    void DeactivateInputField();

    void OnSelect() override;
    void OnDeselect() override;
    void OnUpdateSelected(const InputSystem& input) override;

    // For the caret graphic: whether the caret shows now.
    bool CaretVisible() const;

protected:
    void OnDisable() override;
    void Update() override;

private:
    void Insert(std::string_view utf8);
    void DeleteSelection();
    void Changed();
    void Refresh();
    int Length() const;

    std::string text_, original_;
    int limit_ = 0;
    int caret_ = 0, anchor_ = 0;
    bool focused_ = false;
    float blinkStart_ = 0;
    Ref<Text> text_component_;
    Ref<Graphic> placeholder_, caretGraphic_;
};

} // namespace engine
