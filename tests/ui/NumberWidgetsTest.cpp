// The number widgets, the rolling number and the fill bar.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "UIFrameworkFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/NumFont.h"
#include "ui/ProgressBar.h"
#include "ui/UINumGun.h"
#include "ui/UINumber.h"
#include "ui/UINumberX.h"

namespace ui_framework_test {
namespace {

using engine::GameObject;
using namespace NXBasic::UI;

// Gives the widgets a font whose digits can be recognised by width, so the tests can read a number
// back from the pictures.
class NumberWidgetsTest : public UIFrameworkTest {
protected:
    NumberWidgetsTest() {
        GameObject& f = GameObject::CreateUI("Font");
        font = &f.AddComponent<NumFont>();
        for (int d = 0; d < 10; ++d)
            // Digit d is (10 + d) pixels wide, so a slot's picture tells which digit it shows.
            font->nums[static_cast<size_t>(d)] =
                std::make_shared<engine::Sprite>(engine::Texture::Solid("digit", 255, 255, 255, 255),
                                                 engine::TextureRect{0, 0, 10.0f + d, 20});
    }

    // Builds a row with one child image for each slot, in the order of `numbers`. All settings are
    // in place before the first SetValue.
    UINumber& Row(int slots, UINumber::AlignType align, bool zeros) {
        GameObject& o = GameObject::CreateUI("Number");
        auto& n = o.AddComponent<UINumber>();
        n.font = font;
        n.align = align;
        n.showZreo = zeros;
        for (int i = 0; i < slots; ++i) {
            GameObject& slot = GameObject::CreateUI("Slot");
            slot.transform().SetParent(&o.transform(), false);
            n.numbers.emplace_back(&slot.AddComponent<engine::Image>());
        }
        return n;
    }
    // What the row shows: a digit per active slot, '-' for a hidden one.
    static std::string Shown(const UINumber& n) {
        std::string out;
        for (const auto& image : n.numbers) {
            // Hidden slots are skipped before their sprite is read, so a slot that never received
            // one does no harm.
            if (!image->gameObject().activeSelf()) {
                out += '-';
                continue;
            }
            // Reverses the width rule of the font: a picture 14 wide gives '0' + 14 - 10 = '4'.
            out += static_cast<char>('0' + static_cast<int>(image->sprite()->rect().width) - 10);
        }
        return out;
    }

    NumFont* font = nullptr;
};

// Zero must give one digit, although dividing until nothing is left would give none. The last case
// is the largest int64_t, with 19 digits.
TEST(SplitNum, GivesTheDigitsMostSignificantFirst) {
    struct Case {
        int64_t n;
        std::vector<int> digits;
    } cases[] = {{0, {0}},
                 {7, {7}},
                 {507, {5, 0, 7}},
                 {1000, {1, 0, 0, 0}},
                 {9223372036854775807, {9, 2, 2, 3, 3, 7, 2, 0, 3, 6, 8, 5, 4, 7, 7, 5, 8, 0, 7}}};
    for (const Case& c : cases)
        EXPECT_EQ(UINumBase::splitNum(c.n), c.digits) << c.n;
}

// Leading zeros appear only with right alignment; on the left the free slots are hidden either
// way. A negative value shows as 0, and a value too long for the row as all nines: 12345 in three
// slots gives 999.
TEST_F(NumberWidgetsTest, ARowOfSlotsShowsTheNumberByItsAlignment) {
    struct Case {
        int slots;
        UINumber::AlignType align;
        bool zeros;
        int64_t value;
        std::string shown;
    } cases[] = {
        {5, UINumber::AlignType::rihgt, false, 42, "---42"},
        {5, UINumber::AlignType::rihgt, true, 42, "00042"},
        {5, UINumber::AlignType::left, false, 42, "42---"},
        {5, UINumber::AlignType::left, true, 42, "42---"},
        {3, UINumber::AlignType::rihgt, false, 0, "--0"},
        {3, UINumber::AlignType::rihgt, false, -15, "--0"},
        {3, UINumber::AlignType::rihgt, false, 123, "123"},
        // More digits than slots: the largest value that fits.
        {3, UINumber::AlignType::rihgt, false, 12345, "999"},
        {3, UINumber::AlignType::left, false, 12345, "999"},
    };
    for (const Case& c : cases) {
        UINumber& n = Row(c.slots, c.align, c.zeros);
        n.SetValue(c.value);
        EXPECT_EQ(Shown(n), c.shown) << c.value;
    }
}

// Equal values are skipped, but the first zero must still draw, or a new row would keep whatever
// its slots showed before.
TEST_F(NumberWidgetsTest, TheSameValueDrawsOnceAndTheFirstValueAlwaysDraws) {
    UINumber& n = Row(3, UINumber::AlignType::rihgt, false);
    n.SetValue(0);
    EXPECT_EQ(n.drawCount(), 1);
    EXPECT_EQ(Shown(n), "--0");
    n.SetValue(0);
    EXPECT_EQ(n.drawCount(), 1);
    n.SetValue(8);
    EXPECT_EQ(n.drawCount(), 2);
}

TEST_F(NumberWidgetsTest, DigitImagesAreLaidOutByAlignmentAndGrownOnDemand) {
    struct Case {
        UINumberX::AlignType align;
        // The x of each digit with a spacing of 40. Three digits span 2 x 40 = 80, so centring
        // starts at -40, right alignment ends at 0 and left alignment starts there.
        std::vector<float> xs;
    } cases[] = {{UINumberX::AlignType::center, {-40, 0, 40}},
                 {UINumberX::AlignType::rihgt, {-80, -40, 0}},
                 {UINumberX::AlignType::left, {0, 40, 80}}};
    for (const Case& c : cases) {
        GameObject& o = GameObject::CreateUI("NumberX");
        // Set before the digits exist, so the check below shows that new images take over their
        // parent's layer.
        o.layer = 5;
        auto& n = o.AddComponent<UINumberX>();
        n.font = font;
        n.space = 40;
        n.align = c.align;
        n.SetValue(123);
        ASSERT_EQ(n.numbers.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            engine::Image& image = *n.numbers[i];
            EXPECT_EQ(image.gameObject().name(), std::to_string(i));
            EXPECT_EQ(image.gameObject().layer, 5);
            EXPECT_TRUE(image.enabled());
            EXPECT_FLOAT_EQ(image.transform().localPosition().x, c.xs[i]);
            EXPECT_EQ(image.sprite(), font->NumSprite(static_cast<int>(i) + 1));
            // Slot i shows digit i + 1, whose picture is 10 + (i + 1) wide, so the image takes its
            // size from the sprite.
            EXPECT_FLOAT_EQ(image.rectTransform().sizeDelta().x, 11.0f + static_cast<float>(i));
        }
        // Images that are no longer needed are disabled and stay in the list. A single digit sits
        // at 0 under all three alignments.
        n.SetValue(7);
        EXPECT_TRUE(n.numbers[0]->enabled());
        EXPECT_FLOAT_EQ(n.numbers[0]->transform().localPosition().x, 0.0f);
        EXPECT_FALSE(n.numbers[1]->enabled());
        EXPECT_FALSE(n.numbers[2]->enabled());
    }
}

TEST_F(NumberWidgetsTest, DigitImagesUseTheChildImagesFirst) {
    GameObject& o = GameObject::CreateUI("NumberX");
    GameObject& child = GameObject::CreateUI("Existing");
    child.transform().SetParent(&o.transform(), false);
    auto& existing = child.AddComponent<engine::Image>();
    auto& n = o.AddComponent<UINumberX>();
    n.font = font;
    n.SetValue(45);
    ASSERT_EQ(n.numbers.size(), 2u);
    EXPECT_EQ(n.numbers[0].Get(), &existing);
    // 45 needs two images: the existing child serves as the first, and only one more is created.
    EXPECT_EQ(o.transform().childCount(), 2);
}

TEST_F(NumberWidgetsTest, FontTakesOnlyTheTenDigits) {
    auto other = std::make_shared<engine::Sprite>(engine::Texture::Solid("x", 0, 0, 0, 255),
                                                  engine::TextureRect{0, 0, 1, 1});
    // "10" and "-1" contain digits but are not a single one, so neither may replace a picture. Bad
    // names are ignored without an error.
    for (const char* name : {"10", "a", "", "-1"})
        font->SetSprite(name, other);
    for (int d = 0; d < 10; ++d)
        EXPECT_NE(font->NumSprite(d), other);
    font->SetSprite("4", other);
    EXPECT_EQ(font->NumSprite(4), other);
    EXPECT_EQ(font->NumSprite(10), nullptr);
    EXPECT_EQ(font->NumSprite(-1), nullptr);
}

class RollingTest : public NumberWidgetsTest {
protected:
    RollingTest() {
        // Ten slots are enough for 2147483647, the largest value rolled below.
        number = &Row(10, UINumber::AlignType::rihgt, false);
        gun = &number->gameObject().AddComponent<UINumGun>();
        gun->num = number;
    }
    // Turns seconds into frames at 60 a second, rounded to the nearest: 1.1 s gives 66 frames.
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
    UINumber* number = nullptr;
    UINumGun* gun = nullptr;
};

TEST_F(RollingTest, RollsLinearlyToTheEndAndStops) {
    gun->SetData(0, 100, 2.0f);
    // SetData already shows the start value; the rolling begins with GunDong.
    EXPECT_EQ(number->Value(), 0);
    gun->GunDong();
    Seconds(1.0f);
    // Half of the 2 seconds gives half of 100; the tolerance of 1 allows for a frame more or less.
    EXPECT_NEAR(static_cast<double>(number->Value()), 50.0, 1.0);
    Seconds(1.1f);
    EXPECT_EQ(number->Value(), 100);
    EXPECT_FALSE(gun->rolling());
    // A duration of -1 keeps the last one.
    gun->SetData(100, 0, -1);
    gun->GunDong();
    Seconds(1.0f);
    EXPECT_NEAR(static_cast<double>(number->Value()), 50.0, 1.0);
}

TEST_F(RollingTest, ADurationOfZeroOrLessShowsTheEndAtOnce) {
    // -1 is missing from these values because it means keeping the last duration; other negative
    // ones count as zero.
    for (float duration : {0.0f, -0.5f, -2.0f}) {
        gun->SetData(3, 77, duration);
        gun->GunDong();
        Frames();
        EXPECT_EQ(number->Value(), 77) << duration;
        EXPECT_FALSE(gun->rolling()) << duration;
    }
}

TEST_F(RollingTest, LargeValuesEndExactlyOnTheEndValue) {
    // 16777217 is 2^24 + 1, the first whole number a float cannot hold, and 2147483647 would round
    // up to 2147483648. Ending exactly therefore needs the stored end value, not a float result.
    gun->SetData(16777217, 2147483647, 0.5f);
    gun->GunDong();
    Seconds(0.25f);
    const int64_t middle = number->Value();
    EXPECT_GT(middle, 16777217);
    EXPECT_LT(middle, 2147483647);
    Seconds(0.5f);
    EXPECT_EQ(number->Value(), 2147483647);
}

TEST_F(NumberWidgetsTest, TheBarFillsOnlyOnChangeAndDropsItsPictureWhenDestroyed) {
    GameObject& o = GameObject::CreateUI("Bar");
    auto& fill = o.AddComponent<engine::Image>();
    fill.SetType(engine::Image::Type::Filled);
    fill.SetSprite(font->NumSprite(0));
    GameObject& label = GameObject::CreateUI("Label");
    label.transform().SetParent(&o.transform(), false);
    auto& bar = o.AddComponent<ProgressBar>();
    bar._value = &fill;
    // No label is set yet, so this call must pass without effect.
    bar.SetText("50%");
    EXPECT_EQ(bar._num.Get(), nullptr);
    bar._num = &label.AddComponent<engine::Text>();
    bar.SetText("50%");
    EXPECT_EQ(bar._num->text(), "50%");
    fill.SetFillAmount(0.3f);
    // -1 equals the value the bar starts with, so the fill set by hand stays at 0.3.
    bar.SetProgress(-1); // the initial value: nothing changes
    EXPECT_FLOAT_EQ(fill.fillAmount(), 0.3f);
    bar.SetProgress(0.5f);
    EXPECT_FLOAT_EQ(fill.fillAmount(), 0.5f);
    // Changing the image behind the bar's back shows that the bar compares with its own last
    // progress: a second 0.5 leaves 0.9 in place.
    fill.SetFillAmount(0.9f);
    bar.SetProgress(0.5f);
    EXPECT_FLOAT_EQ(fill.fillAmount(), 0.9f);
    // Only the bar component is destroyed. The image lives on, so its sprite can still be read and
    // must have been released.
    engine::Destroy(&bar);
    Frames();
    EXPECT_EQ(fill.sprite(), nullptr);
}

} // namespace
} // namespace ui_framework_test
