/*
 * Turns records into XML and back, checking that values survive exactly and that broken text
 * yields no record. A record describes itself through a root name and a Fields method, and XmlTool
 * walks those fields in both directions. Nested records and vectors of them take the same path.
 */
#include "game/config/XmlTool.h"

#include <gtest/gtest.h>

#include "logging/LogHelper.h"
#include "logging/XDebug.h"
#include "support/LogCapture.h"

using NXBasic::Common::XmlTool;

namespace {

struct Point {
    static constexpr const char* kXmlName = "Point";
    int x = 0;
    float y = 0;
    // One list serves saving and loading: the visitor gets references, so it can read a field or
    // fill it. A field left out here is neither written nor restored.
    template <typename V> void Fields(V& v) {
        v("x", x);
        v("y", y);
    }
};

struct Save {
    static constexpr const char* kXmlName = "Save";
    int32_t gold = 0;
    double best = 0;
    bool sound = true;
    std::string name;
    std::vector<int> skins;
    std::vector<std::string> tags;
    Point last;
    std::vector<Point> path;
    template <typename V> void Fields(V& v) {
        v("gold", gold);
        v("best", best);
        v("sound", sound);
        v("name", name);
        v("skins", skins);
        v("tags", tags);
        v("last", last);
        v("path", path);
    }
};

} // namespace

TEST(XmlTool, ARecordReadsBackExactlyFromItsXml) {
    Save s{-12,       0.1 + 0.2, false,     "Ørb <&> \"one\"",
           {0, 3, 7}, {"a", ""}, {4, 1.1f}, {{1, 2.5f}, {-3, 1e-7f}}};
    auto text = XmlTool::SaveToXml(&s);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("<?xml version=\"1.0\" encoding=\"utf-8\"?>"), std::string::npos);
    EXPECT_NE(text->find("<Save>"), std::string::npos);
    EXPECT_NE(text->find("<skins>"), std::string::npos);
    EXPECT_NE(text->find("<int>3</int>"), std::string::npos);
    auto back = XmlTool::LoadFromXml<Save>(*text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->gold, -12);
    // The sum is 0.30000000000000004, so writing fewer than 17 digits would bring back 0.3 and
    // fail.
    EXPECT_EQ(back->best, 0.1 + 0.2);
    EXPECT_FALSE(back->sound);
    EXPECT_EQ(back->name, s.name);
    EXPECT_EQ(back->skins, s.skins);
    // The empty second tag must come back as an element, or the list would shrink to one.
    EXPECT_EQ(back->tags, s.tags);
    EXPECT_EQ(back->last.y, 1.1f);
    ASSERT_EQ(back->path.size(), 2u);
    EXPECT_EQ(back->path[1].x, -3);
    EXPECT_EQ(back->path[1].y, 1e-7f);
}

TEST(XmlTool, RootNamesNullObjectsEmptyAndBrokenText) {
    Point p{5, 0.5f};
    auto named = XmlTool::SaveToXml(&p, "Where");
    ASSERT_TRUE(named);
    EXPECT_NE(named->find("<Where>"), std::string::npos);
    // The root is called Where in this text, so loading does not insist on the type's own name.
    EXPECT_EQ(XmlTool::LoadFromXml<Point>(*named)->x, 5);
    EXPECT_FALSE(XmlTool::SaveToXml<Point>(nullptr));
    EXPECT_FALSE(XmlTool::LoadFromXml<Point>(""));

    auto partial = XmlTool::LoadFromXml<Save>("<Save><gold>9</gold></Save>");
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->gold, 9);
    EXPECT_TRUE(partial->sound); // absent: its default

    NXBasic::Common::LogHelper::Init();
    test_support::LogCapture log;
    EXPECT_FALSE(XmlTool::LoadFromXml<Point>("<Point><x>1"));
    EXPECT_FALSE(XmlTool::LoadFromXml<Point>("<Point><x>one</x></Point>"));
    // A number must use up its whole text: 1.5 alone would read, but the rest makes it fail, and a
    // bad nested field refuses the outer record.
    EXPECT_FALSE(XmlTool::LoadFromXml<Save>("<Save><last><y>1.5.2</y></last></Save>"));
    EXPECT_EQ(log.Errors().size(), 3u);
    EXPECT_TRUE(log.HasPart("<x> one does not read as its field"));
    NXBasic::Common::XDebug::Reset();
}
