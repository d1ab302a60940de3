#include "engine/ui/Text.h"
#include "UITestSupport.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/internal/Rounding.h"

#include <cmath>
#include <cstring>
#include <limits>

using namespace engine;
using ui_test::UIFixture;

class TextTest : public UIFixture {
protected:
    Canvas* canvas = nullptr;
    void SetUp() override { canvas = &MakeCanvas(); }
    Text& Label(std::string_view s, float w, float h, int size = 32) {
        Text& t = Place(canvas->transform(), "Label", 0, 0, w, h).gameObject().AddComponent<Text>();
        t.SetFontSize(size);
        t.SetText(s);
        return t;
    }
    static int LineOf(Text& t, int index) {
        const Rect first = t.CharacterRect(0);
        return static_cast<int>(std::lround((first.y - t.CharacterRect(index).y) / t.lineHeight()));
    }
};

// Chinese breaks between any two characters, Latin only at spaces; explicit breaks always count.
TEST_F(TextTest, WrapsChineseBetweenCharactersAndLatinAtSpaces) {
    ASSERT_NE(ui.fonts(), nullptr) << "the font of fonts-wqy-microhei is needed";
    Text& chinese = Label("一二三四五六七八九十", 5 * 32 + 4, 400);
    EXPECT_EQ(LineOf(chinese, 4), 0);
    EXPECT_EQ(LineOf(chinese, 5), 1);
    EXPECT_EQ(LineOf(chinese, 9), 1);
    for (int i = 0; i < 10; ++i)
        EXPECT_LE(chinese.CharacterRect(i).xMax(), 5 * 32 + 4 + 0.5f) << i;

    Text& latin = Label("hello wonderful world", 200, 400);
    // "wonderful" does not fit after "hello ": it moves down whole.
    EXPECT_EQ(LineOf(latin, 4), 0);
    EXPECT_EQ(LineOf(latin, 6), 1);
    EXPECT_EQ(LineOf(latin, 14), 1);

    Text& lines = Label("a\nb", 400, 400);
    EXPECT_EQ(LineOf(lines, 2), 1);
    lines.SetWrap(false);
    Text& wide = Label("一二三四五六七八九十", 40, 400);
    wide.SetWrap(false);
    EXPECT_EQ(LineOf(wide, 9), 0);
}

// A label that fits on one line is placed as the first line of a longer text is: the same pen positions,
// and the same width (trailing spaces left out), which right alignment shows.
TEST_F(TextTest, OneLineLabelsAreLaidOutAsFirstLines) {
    ASSERT_NE(ui.fonts(), nullptr) << "the font of fonts-wqy-microhei is needed";
    for (const char* text : {"ab cd", "12,345 pts", "你好 ok", " lead ", "x"}) {
        Text& alone = Label(text, 400, 200);
        Text& first = Label(std::string(text) + "\nsecond line", 400, 200);
        alone.SetAlignment(TextAnchor::UpperRight);
        first.SetAlignment(TextAnchor::UpperRight);
        const int n = alone.characterCount();
        ASSERT_EQ(first.characterCount(), n + 12) << text;
        for (int i = 0; i <= n; ++i) {
            const Rect a = alone.CharacterRect(i), b = first.CharacterRect(i);
            EXPECT_EQ(a.x, b.x) << text << " " << i;
            EXPECT_EQ(a.width, b.width) << text << " " << i;
            EXPECT_EQ(a.yMax(), b.yMax()) << text << " " << i;
        }
    }
    // A line exactly as wide as its text keeps it; a pixel narrower moves the last word down.
    const float width = Label("hello world", 1000, 200).CharacterRect(10).xMax();
    EXPECT_EQ(LineOf(Label("hello world", width, 200), 10), 0);
    Text& narrower = Label("hello world", width - 1, 200);
    EXPECT_EQ(LineOf(narrower, 4), 0);
    EXPECT_EQ(LineOf(narrower, 6), 1);
}

// A changing label of one line of plain text is laid out as its quads are written: every vertex is the
// one the stored layout draws, bit for bit, and its characters' rectangles are the stored layout's.
TEST_F(TextTest, OneLinePlainLabelsDrawAsTheStoredLayoutDoes) {
    ASSERT_NE(ui.fonts(), nullptr) << "the font of fonts-wqy-microhei is needed";
    struct Case {
        const char* text;
        TextAnchor alignment;
        float width, height;
    };
    const Case cases[] = {
        {"0123456789", TextAnchor::UpperLeft, 400, 60},
        {"Orb07-123456", TextAnchor::UpperLeft, 401.3f, 60.5f},
        {" 12 345  pts ", TextAnchor::MiddleLeft, 399.5f, 61.7f},
        {"AV To Wa", TextAnchor::LowerLeft, 400.9f, 59.3f},
        {"a\xF0\x9F\x98\x80"
         "b\xEE\x80\x80",
         TextAnchor::UpperLeft, 400.5f, 60}, // no glyphs in the font
        {"你好 ok", TextAnchor::UpperLeft, 400.25f, 60.25f},
        {"x\ry", TextAnchor::UpperLeft, 400.7f, 60},
        {"hello wonderful world", TextAnchor::UpperLeft, 120.5f, 60}, // breaks: the stored layout draws it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto label = [&](std::string_view s) -> Text& {
            RectTransform& rt = Place(canvas->transform(), "Label", 0, 0, c.width, c.height);
            rt.SetPivot({0.5f, 0.5f}); // the rectangle's corners at fractions of a pixel
            Text& t = rt.gameObject().AddComponent<Text>();
            t.SetText(s);
            t.SetAlignment(c.alignment);
            return t;
        };
        ASSERT_FALSE(label(c.text).mesh().empty()); // its glyphs into the atlas
        Text& drawn = label("-");
        Text& stored = label("-");
        drawn.mesh();
        stored.mesh();
        drawn.SetText(c.text);
        stored.SetText(c.text);
        ASSERT_GT(stored.characterCount(), 0); // laid out and stored before its quads are written
        Frames();
        const auto &a = drawn.mesh(), &b = stored.mesh();
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(std::memcmp(&a[i].position, &b[i].position, sizeof a[i].position), 0) << "vertex " << i;
            EXPECT_EQ(std::memcmp(&a[i].uv, &b[i].uv, sizeof a[i].uv), 0) << "vertex " << i;
            EXPECT_EQ(a[i].color, b[i].color) << "vertex " << i;
        }
        ASSERT_EQ(drawn.characterCount(), stored.characterCount());
        for (int i = 0; i <= stored.characterCount(); ++i)
            EXPECT_EQ(drawn.CharacterRect(i), stored.CharacterRect(i)) << "character " << i;
    }
}

TEST_F(TextTest, AlignmentPlacesTheBlockInTheRectangle) {
    Text& t = Label("你好 ok", 400, 200);
    t.SetAlignment(TextAnchor::LowerRight);
    const Rect last = t.CharacterRect(4);
    EXPECT_NEAR(last.xMax(), 400, 1.0f);
    EXPECT_NEAR(t.CharacterRect(0).yMin(), 0, 1.0f);
    t.SetAlignment(TextAnchor::MiddleCenter);
    const Rect first = t.CharacterRect(0), end = t.CharacterRect(4);
    EXPECT_NEAR(first.xMin() + end.xMax(), 400, 1.5f);   // centred across
    EXPECT_NEAR(first.yMin() + first.yMax(), 200, 1.5f); // and up
}

// Best fit takes the largest size that fits; a label that stays the same is not laid out or drawn again.
TEST_F(TextTest, BestFitAndUnchangedLabelsCostNothing) {
    Text& t = Label("自动缩放 best fit", 224, 40, 40);
    t.SetWrap(false);
    t.SetBestFit(true, 10, 60);
    Frames();
    const int chosen = t.resolvedFontSize();
    EXPECT_GE(chosen, 10);
    EXPECT_LT(chosen, 60);
    Text& probe = Label("自动缩放 best fit", 1000, 1000, chosen);
    probe.SetWrap(false);
    EXPECT_LE(probe.PreferredSize().x, 224.5f);
    EXPECT_LE(probe.PreferredSize().y, 40.5f);
    probe.SetFontSize(chosen + 1);
    EXPECT_TRUE(probe.PreferredSize().x > 224 || probe.PreferredSize().y > 40);

    Frames(2);
    const uint64_t rasters = ui.fonts()->rasterCount(), rebuilds = t.rebuildCount();
    const uint64_t atlas = ui.fonts()->atlas().version();
    Frames(5);
    EXPECT_EQ(ui.fonts()->rasterCount(), rasters);
    EXPECT_EQ(t.rebuildCount(), rebuilds);
    EXPECT_EQ(ui.fonts()->atlas().version(), atlas);
    // The same glyphs again in another label: drawn from the atlas, not rasterised again.
    Label("best fit", 400, 100, chosen);
    Frames();
    EXPECT_EQ(ui.fonts()->rasterCount(), rasters);
}

TEST_F(TextTest, OutlineDrawsEightCopiesBehindInItsColour) {
    Text& t = Label("AB", 400, 100);
    Frames();
    const size_t plain = t.mesh().size();
    ASSERT_EQ(plain, 8u);
    t.SetOutline(Color::black(), 3);
    const auto& mesh = t.mesh();
    ASSERT_EQ(mesh.size(), 9 * plain);
    EXPECT_EQ(mesh.front().color, Color::black());
    EXPECT_EQ(mesh.back().color, Color::white());
}

// Glyphs are drawn at the screen's pixel size: twice the scale, twice the glyph pictures' size.
TEST_F(TextTest, GlyphsFollowTheCanvasScale) {
    Text& t = Label("A", 400, 100, 40);
    Frames();
    const float small = t.mesh()[2].position.y - t.mesh()[0].position.y;
    const int before = static_cast<int>(ui.fonts()->rasterCount());
    display().Resize(1440, 2560);
    Frames();
    EXPECT_EQ(canvas->scaleFactor(), 2.0f);
    const float big = t.mesh()[2].position.y - t.mesh()[0].position.y;
    EXPECT_NEAR(big, small, 1.0f);                                  // the same size on the canvas...
    EXPECT_GT(static_cast<int>(ui.fonts()->rasterCount()), before); // ...from a glyph drawn at 80 pixels
}

// A layout keeps the glyph entries it found and draws from them later: each entry stays where it is while
// many others are added (sizes, weights, code points past the first 128), is told apart by size and
// weight, and drawing from it gives the glyph that the look-up by code point gives.
TEST_F(TextTest, GlyphEntriesStayPutAndDrawAsTheirLookUp) {
    ASSERT_NE(ui.fonts(), nullptr);
    FontLibrary& fonts = *ui.fonts();
    struct Case {
        char32_t cp;
        int size;
        bool bold;
    };
    const Case cases[] = {{'A', 20, false}, {'A', 20, true}, {'A', 21, false}, {U'\u5b57', 20, false},
                          {'g', 0, false},  {127, 30, true}, {128, 30, true}};
    std::vector<FontLibrary::Glyph*> entries;
    for (const Case& c : cases)
        entries.push_back(&fonts.Metrics(c.cp, c.size, c.bold));
    for (int size = 8; size < 60; ++size)
        for (char32_t cp = 32; cp < 400; cp += 7)
            fonts.Metrics(cp, size, size % 2 == 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(testing::Message() << "code point " << static_cast<uint32_t>(c.cp) << " at " << c.size);
        EXPECT_EQ(&fonts.Metrics(c.cp, c.size, c.bold), entries[i]);
        EXPECT_EQ(entries[i]->cp, c.cp);
        EXPECT_EQ(entries[i]->pixelSize, std::max(c.size, 1));
        EXPECT_EQ(entries[i]->bold, c.bold);
        EXPECT_EQ(fonts.Advance(c.cp, c.size, c.bold), entries[i]->advance);
        const FontLibrary::Glyph& drawn = fonts.Rasterized(*entries[i]);
        EXPECT_EQ(&drawn, entries[i]);
        EXPECT_EQ(&fonts.Rasterized(c.cp, c.size, c.bold), entries[i]);
        EXPECT_TRUE(drawn.rasterized);
        for (size_t k = 0; k < i; ++k)
            EXPECT_NE(entries[k], entries[i]) << "the same entry as case " << k;
    }
    EXPECT_GT(entries[0]->width, 0);
    EXPECT_GT(entries[3]->width, 0);
}

// A glyph's texture coordinates are its place over the atlas's size: worked out again when the atlas grows
// and when the glyph is drawn again after the atlas started afresh.
TEST_F(TextTest, GlyphTextureCoordinatesFollowTheAtlas) {
    ASSERT_NE(ui.fonts(), nullptr);
    FontLibrary& fonts = *ui.fonts();
    const GlyphAtlas& atlas = fonts.atlas();
    FontLibrary::Glyph& a = fonts.Metrics('A', 24);
    auto expectPlace = [&](const char* when) {
        SCOPED_TRACE(when);
        fonts.Rasterized(a);
        const FontLibrary::AtlasUv& uv = fonts.Uv(a);
        const float W = static_cast<float>(atlas.width()), H = static_cast<float>(atlas.height());
        EXPECT_EQ(uv.u0, static_cast<float>(a.x) / W);
        EXPECT_EQ(uv.u1, static_cast<float>(a.x + a.width) / W);
        EXPECT_EQ(uv.v0, static_cast<float>(a.y + a.height) / H);
        EXPECT_EQ(uv.v1, static_cast<float>(a.y) / H);
        EXPECT_EQ(uv.s0, DrawList::Fraction(uv.u0));
        EXPECT_EQ(uv.s1, DrawList::Fraction(uv.u1));
        EXPECT_EQ(uv.t0, DrawList::Fraction(uv.v0));
        EXPECT_EQ(uv.t1, DrawList::Fraction(uv.v1));
    };
    expectPlace("first drawn");
    const int width = atlas.width(), height = atlas.height();
    const int placeX = a.x, placeY = a.y;
    char32_t cp = 0x4E00;
    while (atlas.width() == width && atlas.height() == height && cp < 0x5000)
        fonts.Rasterized(fonts.Metrics(cp++, 250));
    ASSERT_TRUE(atlas.width() != width || atlas.height() != height) << "the atlas did not grow";
    expectPlace("after the atlas grew");
    const uint64_t resets = atlas.resets();
    // Its coordinates asked for all along, so that they were last worked out at the size the atlas keeps.
    while (atlas.resets() == resets && cp < 0x5400) {
        fonts.Uv(a);
        fonts.Rasterized(fonts.Metrics(cp++, 250));
    }
    ASSERT_NE(atlas.resets(), resets) << "the atlas did not start afresh";
    expectPlace("drawn again after the atlas started afresh");
    EXPECT_TRUE(a.x != placeX || a.y != placeY) << "the glyph was drawn again where it was";
}

// The glyph loop's rounding is std::round's for every float it can meet: halves away from zero, the sign
// of a zero kept, and whole numbers, endless values and NaN as they are.
TEST(RoundingTest, RoundsAsTheLibraryDoes) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const float edges[] = {0.0f,       -0.0f,      0.25f,      -0.25f,      0.5f,        -0.5f,
                           0.49999997f, -0.49999997f, 1.5f,     -1.5f,       2.5f,        -2.5f,
                           8388607.5f, -8388607.5f, 8388608.0f, -8388608.0f, 16777217.0f, 3.0e9f,
                           -3.0e9f,    inf,        -inf,       1e-40f,      -1e-40f,     123.456f};
    auto same = [](float got, float want) {
        return std::memcmp(&got, &want, sizeof got) == 0 || (std::isnan(got) && std::isnan(want));
    };
    for (float x : edges)
        EXPECT_TRUE(same(ui_internal::Round(x), std::round(x))) << x;
    EXPECT_TRUE(std::isnan(ui_internal::Round(nan)));
    // Every 101st float bit pattern from -2^24 to 2^24, halves included.
    for (uint32_t bits = 0; bits < 0x4B800000u; bits += 101)
        for (float sign : {1.0f, -1.0f}) {
            float x;
            std::memcpy(&x, &bits, sizeof x);
            x *= sign;
            ASSERT_TRUE(same(ui_internal::Round(x), std::round(x))) << x;
            ASSERT_TRUE(same(ui_internal::Round(x + 0.5f), std::round(x + 0.5f))) << x + 0.5f;
        }
}
