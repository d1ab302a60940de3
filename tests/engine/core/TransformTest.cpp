/*
 * Checks transforms and UI rectangles against independent answers: cached world values against a
 * walk up the parent chain, layouts against hand-computed rectangles, and notifications against
 * counts. A change to one transform has to reach its descendants, the sibling order, the layout of
 * child rectangles and any change feed, so the tests make changes high in a tree and read the
 * result lower down. The two helpers at the top serve several tests: ExpectNear() absorbs float
 * rounding, and Notified counts callbacks and can change the tree from inside one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"

using namespace engine;

namespace {

void ExpectNear(Vector3 a, Vector3 b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

// The world position by walking the chain, the definition the cache must agree with.
Vector3 WorldByChain(const Transform& t, Vector3 p) {
    // Takes p from the space of one transform to that of its parent at each step, up to the root:
    // scale, then turn, then move. With scale 2, no turn and position (5, 0, 0), the point (1, 2,
    // 0) becomes (7, 4, 0). Another order of the three would give a different point.
    for (const Transform* at = &t; at; at = at->parent())
        p = at->localPosition() + at->localRotation() * Vector3::Scale(at->localScale(), p);
    return p;
}

class Notified : public Component {
public:
    int parentChanges = 0;
    int rectChanges = 0;
    std::function<void()> onParentChanged;

protected:
    void OnTransformParentChanged() override {
        // Counted before the reaction runs, so the count holds even if the reaction destroys this
        // object or changes the tree again.
        ++parentChanges;
        if (onParentChanged) onParentChanged();
    }
    void OnRectTransformDimensionsChange() override { ++rectChanges; }
};

} // namespace

TEST(Transforms, CachedWorldMatricesFollowEveryChangeAnywhereInTheChain) {
    Engine engine;
    // A fixed seed, so a failing round comes back on the next run.
    RandomGenerator random(7);
    std::vector<Transform*> all;
    for (int i = 0; i < 40; ++i) {
        Transform& t = GameObject::Create("T" + std::to_string(i)).transform();
        // About three in four of the later transforms get a parent. It is picked from those made
        // before, so no loop can form; the integer Range leaves out its upper bound, which lets
        // size() serve as the limit of an index.
        if (!all.empty() && random.Range(0, 4) != 0)
            t.SetParent(all[random.Range(0, static_cast<int>(all.size()))]);
        all.push_back(&t);
    }
    for (int round = 0; round < 400; ++round) {
        Transform& t = *all[random.Range(0, static_cast<int>(all.size()))];
        switch (random.Range(0, 4)) {
            case 0:
                t.SetLocalPosition({random.Range(-5.f, 5.f), random.Range(-5.f, 5.f), 0});
                break;
            case 1:
                t.SetLocalEulerAngles({0, 0, random.Range(0.f, 360.f)});
                break;
            case 2:
                // Stays at 0.5 or above, because a zero scale would have no inverse for the checks
                // below.
                t.SetLocalScale({random.Range(0.5f, 2.f), random.Range(0.5f, 2.f), 1});
                break;
            case 3: {
                Transform& p = *all[random.Range(0, static_cast<int>(all.size()))];
                // Hanging t under its own descendant would close the chain into a loop that
                // WorldByChain() could not leave. Keeping the world placement is chosen at random,
                // and no check compares it before and after: uneven scales under turned parents
                // can shear, which a position, a rotation and a scale cannot hold exactly.
                if (!p.IsChildOf(t))
                    t.SetParent(random.Range(0, 5) == 0 ? nullptr : &p, random.Range(0, 2) == 0);
                break;
            }
        }
        // Read a few, so that some caches are clean and some dirty when the next change comes.
        Transform& probe = *all[random.Range(0, static_cast<int>(all.size()))];
        ExpectNear(probe.position(), WorldByChain(probe, {}), "round " + std::to_string(round));
        ExpectNear(probe.TransformPoint({1, 2, 0}), WorldByChain(probe, {1, 2, 0}), "point");
        ExpectNear(probe.InverseTransformPoint(probe.TransformPoint({1, 2, 0})), {1, 2, 0}, "inverse");
        Vector3 back = probe.worldToLocalMatrix().MultiplyPoint3x4(
            probe.localToWorldMatrix().MultiplyPoint3x4({3, 1, 0}));
        ExpectNear(back, {3, 1, 0}, "matrix inverse");
    }
}

TEST(Transforms, RootObjectsKeepAnOrderThatCanBeChanged) {
    Engine engine;
    GameObject& a = GameObject::Create("A");
    GameObject& b = GameObject::Create("B");
    GameObject& c = GameObject::Create("C");
    auto names = [&] {
        std::string out;
        for (GameObject* o : engine.activeScene().GetRootGameObjects())
            out += o->name();
        return out;
    };
    EXPECT_EQ(names(), "ABC");
    c.transform().SetAsFirstSibling();
    EXPECT_EQ(names(), "CAB");
    EXPECT_EQ(b.transform().GetSiblingIndex(), 2);
    b.transform().SetParent(&a.transform());
    EXPECT_EQ(names(), "CA");
    b.transform().SetParent(nullptr);
    EXPECT_EQ(names(), "CAB") << "a new root goes last";
    // An index past the end means the last place: of "CAB", A goes behind B.
    a.transform().SetSiblingIndex(99);
    EXPECT_EQ(names(), "CBA");
}

TEST(Transforms, RoomForChildrenIsKeptAsTheyComeAndGo) {
    Engine engine;
    GameObject& holder = GameObject::Create("Holder");
    GameObject& other = GameObject::Create("Other");
    GameObject& child = GameObject::Create("Child");
    holder.transform().ReserveChildren(2);
    holder.transform().ReserveChildren(-1); // nothing to reserve: the room stays
    ASSERT_GE(holder.transform().childCapacity(), 2u);
    // Remembers where the child list is stored. A list that outgrew its room, or gave it up when
    // emptied, would normally come back at another address.
    const Transform* const* room = holder.transform().children().data();
    for (int round = 0; round < 3; ++round) {
        child.transform().SetParent(&holder.transform(), false);
        other.transform().SetParent(&holder.transform(), false);
        EXPECT_EQ(holder.transform().childCount(), 2);
        EXPECT_EQ(holder.transform().GetChild(0), &child.transform());
        EXPECT_EQ(holder.transform().children().data(), room) << "the children went into the reserved room";
        child.transform().SetParent(nullptr);
        other.transform().SetParent(nullptr);
        EXPECT_EQ(holder.transform().childCount(), 0);
    }
}

// One layout: the first five vectors are set on the child, the last two are the expected results.
// The cases below fill the fields by position, so their order matters.
struct LayoutCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Vector2 localPosition, size;
};

// The case's name in test listings, instead of a dump of its bytes.
void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << c.name;
}

class RectLayout : public ::testing::TestWithParam<LayoutCase> {};

// The parent is 400 x 200 with its pivot at the centre: its rectangle runs from (-200, -100) to (200, 100).
TEST_P(RectLayout, PlacesAndSizesAgainstTheParentsRectangle) {
    const LayoutCase& c = GetParam();
    Engine engine;
    RectTransform& parent = *GameObject::CreateUI("Canvas").rectTransform();
    parent.SetSizeDelta({400, 200});
    RectTransform& rt = *GameObject::CreateUI("Child").rectTransform();
    rt.SetParent(&parent, false);
    rt.SetAnchors(c.anchorMin, c.anchorMax);
    rt.SetPivot(c.pivot);
    rt.SetAnchoredPosition(c.anchoredPosition);
    rt.SetSizeDelta(c.sizeDelta);
    // The anchor point in the parent's rectangle plus the anchored position. For the top left
    // corner, anchor (0, 1) is (-200, 100), and (5, -5) more gives (-195, 95).
    EXPECT_EQ(Vector2(rt.localPosition()), c.localPosition);
    // The span between the anchors plus sizeDelta: stretched, 400 - 20 = 380 by 200 - 10 = 190.
    // Where the anchors coincide the span is zero and sizeDelta is the size itself.
    EXPECT_EQ(rt.size(), c.size);
    // The rectangle is measured from the pivot: with pivot (0, 1) and size 50 x 30 it starts at
    // (0, -30).
    EXPECT_EQ(rt.rect(), Rect(-c.pivot.x * c.size.x, -c.pivot.y * c.size.y, c.size.x, c.size.y));
}

INSTANTIATE_TEST_SUITE_P(
    Anchors, RectLayout,
    ::testing::Values(
        LayoutCase{"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {10, 20}, {50, 30}, {10, 20}, {50, 30}},
        LayoutCase{"top left corner", {0, 1}, {0, 1}, {0, 1}, {5, -5}, {50, 30}, {-195, 95}, {50, 30}},
        LayoutCase{"stretched", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -10}, {0, 0}, {380, 190}},
        LayoutCase{"stretched across, pivot left",
                   {0, .5f},
                   {1, .5f},
                   {0, .5f},
                   {0, 0},
                   {0, 40},
                   {-200, 0},
                   {400, 40}},
        LayoutCase{"bottom band", {0, 0}, {1, 0}, {.5f, 0}, {0, 10}, {0, 60}, {0, -90}, {400, 60}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) {
        // GoogleTest allows letters, digits and underscores in these names, so "stretched across,
        // pivot left" becomes "stretched_across__pivot_left". Names must still differ after the
        // replacement.
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ' || ch == ',') ch = '_';
        return n;
    });

TEST(Transforms, AResizedParentLaysOutItsChildrenAndTellsThoseWhoseSizeChanged) {
    Engine engine;
    RectTransform& canvas = *GameObject::CreateUI("Canvas").rectTransform();
    canvas.SetSizeDelta({720, 1280});
    RectTransform& panel = *GameObject::CreateUI("Panel").rectTransform();
    panel.SetParent(&canvas, false);
    panel.SetAnchors({0, 0}, {1, 1});
    panel.SetSizeDelta({0, 0});
    RectTransform& badge = *GameObject::CreateUI("Badge").rectTransform();
    badge.SetParent(&panel, false);
    badge.SetAnchors({1, 1}, {1, 1});
    badge.SetSizeDelta({64, 64});
    // Added after the set-up, so the layouts made so far are not in the counts.
    auto& panelSeen = panel.gameObject().AddComponent<Notified>();
    auto& badgeSeen = badge.gameObject().AddComponent<Notified>();
    canvas.SetSizeDelta({1080, 1920});
    EXPECT_EQ(panel.size(), Vector2(1080, 1920));
    // Half of 1080 x 1920, as the corner is measured from the panel's centre.
    EXPECT_EQ(Vector2(badge.localPosition()), Vector2(540, 960)) << "follows the panel's top right corner";
    EXPECT_EQ(panelSeen.rectChanges, 1);
    EXPECT_EQ(badgeSeen.rectChanges, 0) << "its own size did not change";
    ExpectNear(badge.position(), {540, 960, 0}, "world");
}

TEST(Transforms, ANewParentIsReportedToTheObjectAndItsChildrenEvenIfOneReParentsAnother) {
    Engine engine;
    GameObject& a = GameObject::Create("A");
    GameObject& b = GameObject::Create("B");
    GameObject& child = GameObject::Create("Child");
    child.transform().SetParent(&b.transform());
    GameObject& other = GameObject::Create("Other");
    auto& bSeen = b.AddComponent<Notified>();
    auto& childSeen = child.AddComponent<Notified>();
    auto& otherSeen = other.AddComponent<Notified>();
    // A reaction that changes the tree while the notification is under way.
    bool reacted = false;
    // Runs while B's move is still being reported. It moves Other, which sends a notification
    // inside the first one, then deactivates the child, whose turn has not come, and destroys B
    // itself. The exchange lets the body run once, however often B is notified.
    bSeen.onParentChanged = [&] {
        if (std::exchange(reacted, true)) return;
        other.transform().SetParent(&a.transform());
        child.SetActive(false);
        Destroy(&b);
    };
    b.transform().SetParent(&a.transform());
    EXPECT_EQ(bSeen.parentChanges, 1);
    EXPECT_EQ(otherSeen.parentChanges, 1);
    EXPECT_EQ(childSeen.parentChanges, 0) << "deactivated by the reaction before its turn came";
    // Lets the destruction of B take effect, after which Other is the one child left under A.
    engine.RunFrame();
    ASSERT_EQ(a.transform().childCount(), 1);
    EXPECT_EQ(a.transform().GetChild(0), &other.transform());
}

TEST(Transforms, ARectangleMovedToANewParentKeepingItsWorldPlacementStaysWhereItIsOnScreen) {
    Engine engine;
    RectTransform& canvas = *GameObject::CreateUI("Canvas").rectTransform();
    canvas.SetSizeDelta({800, 600});
    RectTransform& panel = *GameObject::CreateUI("Panel").rectTransform();
    panel.SetParent(&canvas, false);
    panel.SetAnchors({0, 0}, {0, 0});
    panel.SetPivot({0, 0});
    panel.SetSizeDelta({200, 100});
    panel.SetAnchoredPosition({20, 30});  // bottom left corner at (-380, -270)

    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot;
    };
    const Case cases[] = {
        {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}},
        {"top right corner", {1, 1}, {1, 1}, {1, 1}},
        {"stretched", {0, 0}, {1, 1}, {.5f, .5f}},
    };
    for (const Case& c : cases) {
        RectTransform& item = *GameObject::CreateUI(c.name).rectTransform();
        item.SetParent(&canvas, false);
        item.SetAnchors(c.anchorMin, c.anchorMax);
        item.SetPivot(c.pivot);
        // Both branches give 60 x 40: between stretched anchors the canvas adds its own size, 800
        // - 740 = 60 and 600 - 560 = 40.
        item.SetSizeDelta(c.anchorMin == c.anchorMax ? Vector2{60, 40} : Vector2{-740, -560});
        item.SetAnchoredPosition({100, 50});
        Vector3 before[4];
        item.GetWorldCorners(before);

        // The same corners need new layout values under the smaller panel: the stretched item has
        // to go from a sizeDelta of (-740, -560) to (60 - 200, 40 - 100) = (-140, -60).
        item.SetParent(&panel, true);
        Vector3 after[4];
        item.GetWorldCorners(after);
        for (int i = 0; i < 4; ++i) ExpectNear(after[i], before[i], std::string(c.name) + " corner");
        // The placement is now the layout's own: laying out again (as a resize of the parent does) keeps it.
        panel.SetSizeDelta(panel.sizeDelta());
        item.SetAnchoredPosition(item.anchoredPosition());
        item.GetWorldCorners(after);
        for (int i = 0; i < 4; ++i) ExpectNear(after[i], before[i], std::string(c.name) + " after a layout");

        // And back to the canvas without keeping the world placement: the anchored values carry over.
        Vector2 anchored = item.anchoredPosition();
        // Also clears the panel for the next case.
        item.SetParent(&canvas, false);
        EXPECT_EQ(item.anchoredPosition(), anchored) << c.name;
    }
}

namespace {

// A watched transform reports each change of its own, of an ancestor and of its parent, is on the list at
// most once until its entry is taken, and leaves the list when destroyed or unwatched.
TEST(Transforms, AChangeFeedHearsEveryMoveOfAWatchedTransformOnceUntilTaken) {
    Engine engine({.clock = ClockMode::Fixed});
    GameObject& top = GameObject::Create("Top");
    GameObject& mid = GameObject::Create("Mid");
    GameObject& leaf = GameObject::Create("Leaf");
    GameObject& other = GameObject::Create("Other");
    mid.transform().SetParent(&top.transform());
    leaf.transform().SetParent(&mid.transform());
    // The watched transforms write into this list after SetChangeFeed() returns, so it must
    // outlive the watching. By the end one has been unwatched and the other destroyed.
    std::vector<Transform*> feed;
    Transform& watched = leaf.transform();
    watched.SetChangeFeed(&feed);
    EXPECT_EQ(feed, std::vector<Transform*>{&watched}) << "reports once when watched";

    auto take = [&] {
        // The list is emptied by the swap before its entries are taken, so the loop does not walk
        // a list that could change under it. Reading version() afterwards leaves the transform
        // both taken and read before the next change.
        std::vector<Transform*> taken;
        taken.swap(feed);
        for (Transform* t : taken) t->TakeChange(), t->version();
        return taken.size();
    };
    // The order counts: the last change moves the parent that the one before it gave to the
    // watched transform.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"own move", [&] { watched.SetLocalPosition({1, 0, 0}); }},
        {"parent's turn", [&] { mid.transform().SetLocalEulerAngles({0, 0, 30}); }},
        {"root's scale", [&] { top.transform().SetLocalScale({2, 2, 2}); }},
        {"new parent", [&] { watched.SetParent(&other.transform()); }},
        {"the new parent's move", [&] { other.transform().SetPosition({0, 3, 0}); }},
    };
    for (const auto& [what, change] : changes) {
        take();
        change();
        change();  // not read in between: still one report
        EXPECT_EQ(feed, std::vector<Transform*>{&watched}) << what;
    }
    take();
    top.transform().SetPosition({5, 5, 5});  // no longer an ancestor
    EXPECT_TRUE(feed.empty());

    // Moved and read again and again while nobody takes the list (frames without a step): still one entry.
    for (int i = 0; i < 100; ++i) {
        // A read between moves must not make the next move add the transform again, or the list
        // would grow for as long as nobody takes it.
        watched.SetLocalPosition({static_cast<float>(i), 0, 0});
        watched.version();
    }
    EXPECT_EQ(feed, std::vector<Transform*>{&watched}) << "moved and read while the list is not taken";
    take();

    watched.SetPosition({9, 9, 9});
    // Watching reports at once, so the list now holds both transforms and the next step can show
    // that unwatching removes one entry and leaves the other.
    other.transform().SetChangeFeed(&feed);
    ASSERT_EQ(feed.size(), 2u);
    watched.SetChangeFeed(nullptr);
    EXPECT_EQ(feed, std::vector<Transform*>{&other.transform()}) << "unwatched, it leaves the list";
    take();
    // Puts the transform on the list before it is destroyed; an entry left behind would point to
    // an object that is gone.
    other.transform().SetPosition({1, 1, 1});
    Destroy(&other);
    engine.RunFrame();
    EXPECT_EQ(GameObject::Find("Other"), nullptr);
    EXPECT_TRUE(feed.empty()) << "destroyed, it leaves the list";
}

} // namespace
