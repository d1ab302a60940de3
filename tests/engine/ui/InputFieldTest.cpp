#include "engine/ui/InputField.h"
#include "UITestSupport.h"
#include "engine/ui/Text.h"

using namespace engine;
using ui_test::UIFixture;

class InputFieldTest : public UIFixture {
protected:
    InputField* field = nullptr;
    Text* label = nullptr;
    std::vector<std::string> ended;

    void SetUp() override {
        Canvas& canvas = MakeCanvas();
        Image& box = Picture(canvas.transform(), "Field", 100, 100, 400, 80);
        field = &box.gameObject().AddComponent<InputField>();
        label = &Place(box.transform(), "Text", 0, 0, 400, 80).gameObject().AddComponent<Text>();
        field->SetTextComponent(label);
        field->onEndEdit.Add([this](const std::string& s) { ended.push_back(s); });
        Picture(canvas.transform(), "Elsewhere", 100, 300, 100, 100);
        Frames();
    }
    void Focus() { Tap({200, 140}); }
    void Type(std::string_view s) {
        input.QueueText(s);
        Frames();
    }
    void Key(KeyCode key, bool shift = false, bool control = false) {
        if (shift) input.QueueKeyDown(KeyCode::LeftShift);
        if (control) input.QueueKeyDown(KeyCode::LeftControl);
        input.QueueKeyDown(key);
        input.QueueKeyUp(key);
        if (shift) input.QueueKeyUp(KeyCode::LeftShift);
        if (control) input.QueueKeyUp(KeyCode::LeftControl);
        Frames();
    }
};

// Chinese text goes in whole characters; the limit counts UTF-16 units, so a character beyond U+FFFF
// takes two and never half.
TEST_F(InputFieldTest, TypesChineseUpToALimitInUtf16Units) {
    field->SetCharacterLimit(6);
    Focus();
    ASSERT_TRUE(field->isFocused());
    Type("玩家");
    EXPECT_EQ(field->text(), "玩家");
    EXPECT_EQ(label->text(), "玩家");
    Type("😀");      // two units: 4 in all
    Type("一二三"); // two of them fit
    EXPECT_EQ(field->text(), "玩家😀一二");
    Key(KeyCode::Backspace); // one character, not one byte
    EXPECT_EQ(field->text(), "玩家😀一");
    Type("😀"); // 5 + 2 is over: refused whole, never half
    EXPECT_EQ(field->text(), "玩家😀一");
    Type("x");
    EXPECT_EQ(field->text(), "玩家😀一x");
    field->SetText("abcdefgh");
    EXPECT_EQ(field->text(), "abcdef");
}

TEST_F(InputFieldTest, KeyboardMovesTheCaretAndSelects) {
    Focus();
    Type("名字ab");
    EXPECT_EQ(field->caretPosition(), 4);
    Key(KeyCode::LeftArrow);
    Key(KeyCode::LeftArrow, true);
    Key(KeyCode::LeftArrow, true);
    EXPECT_EQ(field->selectionAnchor(), 3);
    EXPECT_EQ(field->caretPosition(), 1);
    Type("称"); // replaces the selection 字a
    EXPECT_EQ(field->text(), "名称b");
    Key(KeyCode::Home);
    Key(KeyCode::Delete);
    EXPECT_EQ(field->text(), "称b");
    Key(KeyCode::A, false, true);
    Key(KeyCode::Backspace);
    EXPECT_EQ(field->text(), "");
    // The caret sits after the last character laid out.
    Type("甲乙");
    EXPECT_NEAR(label->CharacterRect(field->caretPosition()).x, label->CharacterRect(1).xMax(), 0.01f);
}

// Each edit ends once: by Return, by a press elsewhere, or by Escape with the text it started with.
TEST_F(InputFieldTest, EditsEndByReturnPressElsewhereOrEscape) {
    Focus();
    Type("一");
    Key(KeyCode::Return);
    EXPECT_FALSE(field->isFocused());
    Type("二");
    EXPECT_EQ(field->text(), "一");
    Focus();
    Type("二");
    Tap({150, 350});
    EXPECT_FALSE(field->isFocused());
    Focus();
    Type("三");
    Key(KeyCode::Escape);
    EXPECT_EQ(field->text(), "一二");
    EXPECT_EQ(ended, (std::vector<std::string>{"一", "一二", "一二"}));
}
