/*
 * Edits one line of UTF-8 text with caret and selection positions held in code points, converted
 * to byte offsets only where the string is cut or extended. Keys and typed text come in through
 * OnUpdateSelected, change text_, caret_ and anchor_, and are reported once at the end of the
 * call; Refresh then copies the state to the label, the placeholder and the caret graphic. Focus
 * and the UI system's selection are kept in step from both sides, so focused_ must change before
 * SetSelected is called. The caret graphic reads the field's state back when its mesh is built.
 */
#include "engine/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/internal/Utf8.h"

namespace engine {

namespace {

// Draws the field's caret and selection over its label's rectangle.
class CaretGraphic final : public Graphic {
public:
    Ref<InputField> field;
    Ref<Text> label;
    // The visibility seen by the last LateUpdate; a difference from CaretVisible means the blink
    // has flipped since.
    bool shownCaret = false;

protected:
    void OnPopulateMesh(std::vector<UILocalVertex>& out) override {
        InputField* f = field.Get();
        Text* t = label.Get();
        if (!f || !t || !f->isFocused()) return;
        const int a = std::min(f->selectionAnchor(), f->caretPosition());
        const int b = std::max(f->selectionAnchor(), f->caretPosition());
        // The caret graphic fills the label's rectangle, so the label's space is this one's.
        if (a != b) {
            // `b` is excluded: a selection from 2 to 5 covers characters 2, 3 and 4.
            for (int i = a; i < b; ++i) {
                const Rect r = t->CharacterRect(i);
                AddRect(out, r, f->selectionColor);
            }
        } else if (f->CaretVisible()) {
            // With the caret at the end of the text this asks for the index just past the last
            // character. The bar is centred on the rectangle's left side: 2 wide at x = 40 covers
            // 39 to 41.
            const Rect r = t->CharacterRect(f->caretPosition());
            AddRect(out, {r.x - f->caretWidth / 2, r.y, f->caretWidth, r.height}, f->caretColor);
        }
    }
    bool MeshStale() const override {
        const InputField* f = field.Get();
        return f && f->CaretVisible() != shownCaret;
    }
    void LateUpdate() override {
        if (const InputField* f = field.Get(); f && f->CaretVisible() != shownCaret) {
            shownCaret = f->CaretVisible();
            SetVerticesDirty();
        }
    }
};

} // namespace

// Code points, not bytes or UTF-16 units; caret_ and anchor_ stay within 0 and this value.
int InputField::Length() const {
    return static_cast<int>(ui_internal::CodePointCount(text_));
}

void InputField::SetCharacterLimit(int units) {
    limit_ = std::max(0, units);
    // Text already within the limit keeps its caret and selection. Passing text_ to SetText is
    // fine because the cut copy is complete before text_ is replaced.
    if (limit_ > 0 && static_cast<int>(ui_internal::Utf16Length(text_)) > limit_) SetText(text_);
}

void InputField::SetText(std::string_view text) {
    std::string cut;
    size_t units = 0;
    for (size_t pos = 0; pos < text.size();) {
        // DecodeUtf8 moves `pos` on; the loop has no other step.
        const char32_t cp = ui_internal::DecodeUtf8(text, pos);
        units += ui_internal::Utf16Units(cp);
        // Tested before appending, so a two-unit character is kept whole or dropped: with a limit
        // of 3, two letters and a character beyond U+FFFF give 4 units, and only the letters stay.
        if (limit_ > 0 && units > static_cast<size_t>(limit_)) break;
        ui_internal::AppendUtf8(cut, cp);
    }
    const bool changed = cut != text_;
    text_ = std::move(cut);
    caret_ = anchor_ = Length();
    Refresh();
    // Setting an equal text still moves the caret and drops the selection, but raises no event.
    if (changed) onValueChanged.InvokeGuarded("InputField.onValueChanged", text_);
}

void InputField::SetSelection(int anchor, int caret) {
    anchor_ = std::clamp(anchor, 0, Length());
    caret_ = std::clamp(caret, 0, Length());
    // Restarting the blink shows the caret at once, at its new place.
    blinkStart_ = Time::unscaledTime();
    Refresh();
}

void InputField::SetTextComponent(Text* text) {
    text_component_ = text;
    if (!text) return;
    // With markup off each code point is a shown character, so caret positions can index the
    // label's character rectangles.
    text->SetRichText(false);
    text->SetWrap(false);
    if (!caretGraphic_) {
        GameObject& o = GameObject::CreateUI("Caret");
        RectTransform& rt = *o.rectTransform();
        rt.SetParent(&text->transform(), false);
        rt.SetAsFirstSibling();
        rt.SetAnchors({0, 0}, {1, 1});
        // The same pivot as well as the same size: local coordinates are measured from the pivot,
        // and CharacterRect's results are used here unconverted.
        rt.SetPivot(text->rectTransform().pivot());
        rt.SetSizeDelta({0, 0});
        rt.SetAnchoredPosition({0, 0});
        auto& caret = o.AddComponent<CaretGraphic>();
        // Otherwise the graphic, which covers the label, would catch presses meant for the field.
        caret.raycastTarget = false;
        caret.field = this;
        caret.label = text;
        caretGraphic_ = &caret;
    }
    Refresh();
}

void InputField::SetPlaceholder(Graphic* placeholder) {
    placeholder_ = placeholder;
    Refresh();
}

bool InputField::CaretVisible() const {
    if (!focused_ || caret_ != anchor_) return false;
    // A rate of zero or less means a steady caret, and keeps the division below from meeting zero.
    if (caretBlinkRate <= 0) return true;
    const float period = 1.0f / caretBlinkRate;
    // Shown for the first half of each period: at 0.85 blinks a second, about 0.59 of every 1.18
    // seconds.
    return std::fmod(Time::unscaledTime() - blinkStart_, period) < period * 0.5f;
}

void InputField::Refresh() {
    if (Text* t = text_component_.Get()) t->SetText(text_);
    if (Graphic* p = placeholder_.Get()) p->SetEnabled(text_.empty());
    if (Graphic* c = caretGraphic_.Get()) {
        // Copied again on each refresh, as the label's pivot may have changed since the graphic
        // was made.
        if (c->transform().parent() && text_component_)
            c->rectTransform().SetPivot(text_component_->rectTransform().pivot());
        // The caret can move while the rectangle stays the same, which would not rebuild the mesh
        // by itself.
        c->SetVerticesDirty();
    }
}

void InputField::Changed() {
    blinkStart_ = Time::unscaledTime();
    // Before the event, so that a listener finds the label and placeholder already up to date.
    Refresh();
    onValueChanged.InvokeGuarded("InputField.onValueChanged", text_);
}

void InputField::ActivateInputField() {
    if (focused_) return;
    // Set before SetSelected: if selecting leads back here through OnSelect, the check above ends
    // the second call.
    focused_ = true;
    // What Escape puts back.
    original_ = text_;
    caret_ = anchor_ = Length();
    blinkStart_ = Time::unscaledTime();
    if (UISystem* ui = UISystem::Find(); ui && ui->selected() != this) ui->SetSelected(this);
    Refresh();
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared first for the same reason as in ActivateInputField: a return through OnDeselect
    // stops at the check, so onEndEdit is raised once for an edit.
    focused_ = false;
    anchor_ = caret_;
    Refresh();
    if (UISystem* ui = UISystem::Find(); ui && ui->selected() == this) ui->SetSelected(nullptr);
    onEndEdit.InvokeGuarded("InputField.onEndEdit", text_);
}

void InputField::OnSelect() {
    // A field that is not interactable can be selected without starting an edit.
    if (IsInteractable()) ActivateInputField();
}

void InputField::OnDeselect() {
    DeactivateInputField();
}

void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::Update() {
    // A field made not interactable while editing stops taking keys.
    if (focused_ && !IsInteractable()) DeactivateInputField();
}

void InputField::DeleteSelection() {
    const int a = std::min(anchor_, caret_), b = std::max(anchor_, caret_);
    if (a == b) return;
    // Positions become byte offsets here: with a three-byte character between two letters,
    // selecting 1 to 2 erases bytes 1 to 4.
    const size_t from = ui_internal::ByteOffsetOf(text_, static_cast<size_t>(a));
    const size_t to = ui_internal::ByteOffsetOf(text_, static_cast<size_t>(b));
    text_.erase(from, to - from);
    caret_ = anchor_ = a;
}

void InputField::Insert(std::string_view utf8) {
    // Before the units are counted, so the room freed by the selection is available to the new
    // text. The selection goes even if nothing can then be inserted.
    DeleteSelection();
    size_t units = ui_internal::Utf16Length(text_);
    std::string add;
    int added = 0;
    for (size_t pos = 0; pos < utf8.size();) {
        const char32_t cp = ui_internal::DecodeUtf8(utf8, pos);
        // One line: line breaks and other control characters are not text here.
        if (cp < 0x20 || cp == 0x7F) continue;
        // Stops at the first character that does not fit; what follows is dropped, even if it is
        // shorter.
        if (limit_ > 0 && units + ui_internal::Utf16Units(cp) > static_cast<size_t>(limit_)) break;
        units += ui_internal::Utf16Units(cp);
        ui_internal::AppendUtf8(add, cp);
        ++added;
    }
    if (added == 0) return;
    text_.insert(ui_internal::ByteOffsetOf(text_, static_cast<size_t>(caret_)), add);
    // Moves by code points, not by the bytes added.
    caret_ = anchor_ = caret_ + added;
}

void InputField::OnUpdateSelected(const InputSystem& input) {
    if (!focused_ || !IsInteractable()) return;
    // Compared at the end, so several keys and typed text in one call raise a single
    // onValueChanged.
    const std::string before = text_;
    const int caretBefore = caret_, anchorBefore = anchor_;
    for (const KeyPress& k : input.keyPresses()) {
        const bool shift = k.modifiers.shift;
        auto moveTo = [&](int to) {
            to = std::clamp(to, 0, Length());
            // Without Shift, Left and Right drop a selection by going to its end on that side
            // rather than one step from the caret: from a selection of 2 to 5, Left gives 2 and
            // Right gives 5.
            if (!shift && caret_ != anchor_ && (k.key == KeyCode::LeftArrow || k.key == KeyCode::RightArrow))
                to = k.key == KeyCode::LeftArrow ? std::min(caret_, anchor_) : std::max(caret_, anchor_);
            caret_ = to;
            // Shift leaves the anchor behind, which extends the selection.
            if (!shift) anchor_ = caret_;
        };
        switch (k.key) {
            case KeyCode::LeftArrow:
                moveTo(caret_ - 1);
                break;
            case KeyCode::RightArrow:
                moveTo(caret_ + 1);
                break;
            case KeyCode::Home:
            case KeyCode::UpArrow:
                moveTo(0);
                break;
            case KeyCode::End:
            case KeyCode::DownArrow:
                moveTo(Length());
                break;
            case KeyCode::A:
                // A plain A does nothing here; its letter arrives with the typed text.
                if (k.modifiers.control) {
                    anchor_ = 0;
                    caret_ = Length();
                }
                break;
            case KeyCode::Backspace:
                // With nothing selected, one character is selected first and then deleted: from
                // caret 3, the anchor goes to 2. At position 0 nothing happens.
                if (caret_ == anchor_ && caret_ > 0) anchor_ = caret_ - 1;
                DeleteSelection();
                break;
            case KeyCode::Delete:
                if (caret_ == anchor_ && caret_ < Length()) anchor_ = caret_ + 1;
                DeleteSelection();
                break;
            case KeyCode::Return:
            case KeyCode::KeypadEnter:
                DeactivateInputField();
                // Later keys and typed text of this frame are not applied to the ended edit.
                return;
            case KeyCode::Escape:
                text_ = original_;
                caret_ = anchor_ = Length();
                // Before the edit ends, so onValueChanged comes ahead of onEndEdit, and both carry
                // the restored text.
                if (text_ != before) Changed();
                DeactivateInputField();
                return;
            default:
                break;
        }
    }
    // Typed text is inserted after the frame's keys; a platform types while a control key is held only
    // for text it means as text.
    if (!input.typedText().empty()) Insert(input.typedText());
    if (text_ != before)
        Changed();
    else if (caret_ != caretBefore || anchor_ != anchorBefore) {
        blinkStart_ = Time::unscaledTime();
        Refresh();
    }
}

} // namespace engine
