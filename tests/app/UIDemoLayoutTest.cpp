// The UI demo page at the screen sizes of common phones: every widget of the page and of its panel lies
// inside its parent and clear of its neighbours, so nothing is cut off or drawn over another.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/UIDemo.h"
#include "engine/core/Engine.h"
#include "engine/core/NullBackends.h"
#include "engine/core/RectTransform.h"
#include "engine/input/Input.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UISystem.h"

namespace {

// One rectangle on the screen, with x0 and y0 as its lower edges and x1 and y1 as its upper ones.
// The name serves the failure messages and the one exemption in ExpectApart.
struct Box {
    std::string name;
    float x0, y0, x1, y1; // screen pixels
};

// Corners 0 and 2 are opposite ones, so together they give the whole rectangle, as long as the
// widget is not rotated.
Box ScreenBox(engine::Transform& t) {
    engine::Vector3 c[4];
    t.gameObject().rectTransform()->GetWorldCorners(c);
    return {t.gameObject().name(), c[0].x, c[0].y, c[2].x, c[2].y};
}

std::vector<Box> Children(engine::Transform& parent) {
    std::vector<Box> boxes;
    for (int i = 0; i < parent.childCount(); ++i)
        boxes.push_back(ScreenBox(*parent.GetChild(i)));
    return boxes;
}

// Within half a pixel, for the rounding of the scaled layout.
constexpr float kSlack = 0.5f;

// With the slack, a widget on a 720 pixel wide screen may end at 720.4 but not at 720.6. A failure
// does not end the test, so one run lists every widget that leaves its parent.
void ExpectInside(const Box& inner, const Box& outer, const std::string& size) {
    EXPECT_TRUE(inner.x0 >= outer.x0 - kSlack && inner.y0 >= outer.y0 - kSlack &&
                inner.x1 <= outer.x1 + kSlack && inner.y1 <= outer.y1 + kSlack)
        << size << ": " << inner.name << " [" << inner.x0 << ", " << inner.y0 << ", " << inner.x1 << ", "
        << inner.y1 << "] leaves " << outer.name << " [" << outer.x0 << ", " << outer.y0 << ", " << outer.x1
        << ", " << outer.y1 << "]";
}

// Compares each pair once, since j starts after i. The ring is exempt only when its track comes
// earlier in the list, which is the order of the children.
void ExpectApart(const std::vector<Box>& boxes, const std::string& size) {
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const Box &a = boxes[i], &b = boxes[j];
            // The countdown ring is drawn over its track on purpose.
            if (a.name == "RingTrack" && b.name == "Ring") continue;
            // Boxes overlap only if they do so on both axes, and by more than the slack. If a ends
            // at x = 100 and b begins there, 100 < 99.5 is false, so touching neighbours count as
            // apart.
            const bool overlap =
                a.x0 < b.x1 - kSlack && b.x0 < a.x1 - kSlack && a.y0 < b.y1 - kSlack && b.y0 < a.y1 - kSlack;
            EXPECT_FALSE(overlap) << size << ": " << a.name << " overlaps " << b.name;
        }
}

} // namespace

TEST(UIDemoLayout, AtEachScreenSizeTheWidgetsStayInsideTheirParentsAndApart) {
    for (auto [width, height] : {std::pair{720, 1280}, std::pair{1080, 1920}, std::pair{768, 1366}}) {
        const std::string size = std::to_string(width) + " x " + std::to_string(height);
        engine::Engine engine;
        engine.AddSystem<engine::InputSystem>();
        engine.AddSystem<engine::TweenManager>();
        engine.AddSystem<engine::UISystem>();
        // The size is set before the page is built and before the first frame, so no layout is
        // made for another size.
        static_cast<engine::NullDisplay&>(engine.display()).Resize(width, height);
        app::UIDemo& demo = app::UIDemo::Build();
        demo.script = false;
        for (int i = 0; i < 3; ++i)
            engine.RunFrame();

        engine::Transform& canvas = demo.transform();
        engine::Transform* page = canvas.Find("Page");
        // A missing page gives a null panel too, so the one assertion below covers both lookups.
        engine::Transform* panel = page ? page->Find("Panel") : nullptr;
        ASSERT_NE(panel, nullptr) << size;
        const Box screen{"the screen", 0, 0, static_cast<float>(width), static_cast<float>(height)};
        ExpectInside(ScreenBox(canvas), screen, size);
        const std::vector<Box> top = Children(*page), inPanel = Children(*panel);
        for (const Box& b : top)
            ExpectInside(b, ScreenBox(*page), size);
        for (const Box& b : inPanel)
            ExpectInside(b, ScreenBox(*panel), size);
        ExpectApart(top, size);
        ExpectApart(inPanel, size);
        // The loops above pass on an empty list. This lower bound makes sure that the panel really
        // was filled.
        EXPECT_GE(inPanel.size(), 20u) << size;
    }
}
