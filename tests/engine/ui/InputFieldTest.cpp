#include "engine/ui/InputField.h"
#include "UITestSupport.h"
#include "engine/ui/Text.h"

#include <memory>

using namespace engine;
using ui_test::UIFixture;

class InputFieldTest : public UIFixture {
protected:
    InputField* field = nullptr;
    Text* label = nullptr;
    // Shared with the handler: a field still focused when the engine shuts down (after this fixture's own
    // members are gone, since the engine belongs to the base) ends its edit then, into this store.
    std::shared_ptr<std::vector<std::string>> endedStore = std::make_shared<std::vector<std::string>>();
    std::vector<std::string>& ended = *endedStore;

    void SetUp() override {
        Canvas& canvas = MakeCanvas();
        Image& box = Picture(canvas.transform(), "Field", 100, 100, 400, 80);
        field = &box.gameObject().AddComponent<InputField>();
        label = &Place(box.transform(), "Text", 0, 0, 400, 80).gameObject().AddComponent<Text>();
        field->SetTextComponent(label);
        field->onEndEdit.Add([store = endedStore](const std::string& s) { store->push_back(s); });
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

// Why the fixture's handler keeps its store alive: shutting the engine down disables every object, and a
// focused field ends its edit there.
TEST(InputFieldShutdown, AFieldFocusedWhenTheEngineShutsDownEndsItsEdit) {
    std::vector<std::string> ended;
    {
        Engine engine;
        auto& input = engine.AddSystem<InputSystem>();
        engine.AddSystem<TweenManager>();
        engine.AddSystem<UISystem>();
        GameObject& root = GameObject::CreateUI("Canvas");
        root.AddComponent<Canvas>();
        GameObject& box = GameObject::CreateUI("Field");
        box.transform().SetParent(&root.transform(), false);
        box.AddComponent<Image>();
        auto& field = box.AddComponent<InputField>();
        field.onEndEdit.Add([&ended](const std::string& s) { ended.push_back(s); });
        engine.RunFrame();
        field.ActivateInputField();
        input.QueueText("ok");
        engine.RunFrame();
        ASSERT_TRUE(field.isFocused());
    }
    EXPECT_EQ(ended, (std::vector<std::string>{"ok"}));
}
