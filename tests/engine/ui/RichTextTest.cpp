#include <gtest/gtest.h>

#include "engine/ui/RichText.h"

using namespace engine;

namespace {
const Color kBase{0.5f, 0.5f, 0.5f, 1};
const Color kRed{1, 0, 0, 1};
const Color kGreen{0, 1, 0, 1};
const Color kSoftYellow{1, 235 / 255.0f, 94 / 255.0f, 1};
} // namespace

TEST(RichText, ColourTagsNestAndWhatIsUnpairedOrMalformedShowsAsText) {
    struct Case {
        const char* markup;
        std::vector<RichTextRun> runs;
    };
    const Case cases[] = {
        {"plain", {{"plain", kBase}}},
        {"<color=#FFEB5EFF>Ann</color>", {{"Ann", kSoftYellow}}},
        {"a<color=#FF0000>b</color>c", {{"a", kBase}, {"b", kRed}, {"c", kBase}}},
        {"<color=#FF0000FF>r<color=#00FF00FF>g</color>r</color>", {{"r", kRed}, {"g", kGreen}, {"r", kRed}}},
        // Plain text parsed into the runs of the last text: one run of its own.
        {"plain again", {{"plain again", kBase}}},
        // An opening tag never closed is text, and so is everything inside it in the base colour.
        {"<color=#FF0000>open", {{"<color=#FF0000>open", kBase}}},
        // Only the outer tag lacks a partner: the inner pair still colours its text.
        {"<color=#00FF00>x<color=#FF0000>y</color>", {{"<color=#00FF00>x", kBase}, {"y", kRed}}},
        {"stray</color>", {{"stray</color>", kBase}}},
        {"<color=#12>short</color>", {{"<color=#12>short</color>", kBase}}},
        {"<color=red>named</color>", {{"<color=red>named</color>", kBase}}},
        {"<color=#GG0000>bad</color>", {{"<color=#GG0000>bad</color>", kBase}}},
        {"1 < 2 <b>", {{"1 < 2 <b>", kBase}}},
        {"", {}},
    };
    std::vector<RichTextRun> runs;
    for (const Case& c : cases) {
        RichText::Parse(c.markup, kBase, runs);
        EXPECT_EQ(runs, c.runs) << c.markup;
    }
}

TEST(RichText, EntitiesShowTheMarkupCharactersAndNeverMakeATag) {
    struct Case {
        const char* markup;
        std::vector<RichTextRun> runs;
    };
    const Case cases[] = {
        {"a &lt; b &gt; c &amp; d", {{"a < b > c & d", kBase}}},
        {"&lt;color=#FF0000FF&gt;x&lt;/color&gt;", {{"<color=#FF0000FF>x</color>", kBase}}},
        {"<color=#FF0000FF>&lt;/color&gt;y</color>", {{"</color>y", kRed}}},
        // A '&' that starts no entity is itself; "&amp;lt;" is '&' then "lt;".
        {"R&D &copy; &", {{"R&D &copy; &", kBase}}},
        {"&amp;lt;", {{"&lt;", kBase}}},
    };
    std::vector<RichTextRun> runs;
    for (const Case& c : cases) {
        RichText::Parse(c.markup, kBase, runs);
        EXPECT_EQ(runs, c.runs) << c.markup;
    }
}

TEST(RichText, AnEscapedTextInsideAColourIsShownExactlyAsTyped) {
    const char* typed[] = {"<b>", "a</color><color=#00FF00FF>b", "&lt;", "R&D", "<color=#FF0000FF>", "&&<>"};
    std::vector<RichTextRun> runs;
    for (const char* text : typed) {
        RichText::Parse("<color=#FF0000FF>" + RichText::Escape(text) + "</color>", kBase, runs);
        ASSERT_EQ(runs.size(), 1u) << text;
        EXPECT_EQ(runs[0].text, text);
        EXPECT_EQ(runs[0].color, kRed) << text;
    }
}
