#include "game/scene/GameScene.h"

#include <array>
#include <cmath>

#include "base/AudioMgr.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/ColorTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"
#include "game/EffectSphere.h"
#include "game/FiireSphere.h"
#include "game/FllowSphere.h"
#include "game/MapControl.h"
#include "game/OrbitraGameMgr.h"
#include "game/PillarItem.h"
#include "game/scene/CountryFlags.h"
#include "game/scene/SceneArt.h"
#include "game/scene/ScenePictures.h"
#include "game/scene/WorldEffects.h"

using engine::Color;
using engine::GameObject;
using engine::ShapeKind;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;
using engine::ui_build::AddText;
using engine::ui_build::UIChild;
using scene_art::AddShape;
using scene_art::Child;
using scene_art::Hex;
using scene_art::ShapeSpec;

namespace {

constexpr int kBallSkins = 8;
constexpr int kScoreSkins = 6;
constexpr float kPillarSpacing = 1.5f;
// The map keeps its row ahead of the ball, the pillar just passed behind it: the view shows the ball this
// far in from the left edge and the rest of the row to its right.
constexpr float kBehind = 2.0f * kPillarSpacing;
// The half height of the view the scenery is laid out for; the view scales it to its own.
constexpr float kSceneryHalfHeight = 24.0f;
// A block's edge at the gap is kBlockReach from the block's height; the block runs kBlockLength from there
// away from the gap, past the top or bottom of the view at every screen width.
constexpr float kBlockWidth = 0.9f, kBlockReach = 15.0f, kBlockLength = 55.0f;
// The HUD's margin at the sides of the screen, in canvas units.
constexpr float kSafeSide = 32.0f;

// Sorting orders, back to front.
enum Order : int {
    kSky = -100,
    kStars = -90,
    kHillsFar = -80,
    kHillsNear = -70,
    kSpeedLines = -60,
    kLevelLine = 1,
    kBlockEdge = 2,
    kBlockFace = 3,
    kAnchor = 5,
    kPickup = 6,
    kBurst = 7,
    kLine = 8,
    kBall = 10,
    kFlash = 20,
};

struct SkinLook {
    // Part of the object's name and of its sprite names: Ringed gives Ball/Ringed,
    // Ball/RingedLocked and Ball/RingedSelect. A new name here needs pictures of the same name.
    const char* name;
    const char* core;
    const char* accent;
    const char* line;
    // MakeBallSkin copies the pair into spherePro with addRate first. Both are floats, so a
    // swapped order would go unnoticed by the compiler.
    float addRate, scoreRate;
    // Becomes the autobiography flag and a roatePos z of -1; a skin that does not spin gets 0
    // there.
    bool spins;
};
// Each skin looks distinct and trades charge (addRate) against distance score (scoreRate).
const std::array<SkinLook, kBallSkins> kBallLooks{{
    {"Solid", "#FF7A3D", "#FFD0A8", "#FFB07A", 1.0f, 1.0f, false},
    {"Ringed", "#3DC8FF", "#E6F8FF", "#8FE8FF", 1.1f, 0.95f, false},
    {"Striped", "#62E06A", "#E9FFD9", "#A6F59C", 0.9f, 1.1f, true},
    {"TwoTone", "#A45CFF", "#FF8AD8", "#D3A6FF", 1.2f, 0.9f, true},
    {"Glass", "#9FE7FF", "#FFFFFF", "#D8F6FF", 1.0f, 1.15f, false},
    {"Star", "#FFD34D", "#FFF6C9", "#FFE78A", 1.3f, 0.85f, true},
    {"Eye", "#FFFFFF", "#FF4F7B", "#FF9FB6", 0.85f, 1.2f, false},
    {"Planet", "#E8A05C", "#FFE3B8", "#FFC98A", 1.25f, 1.25f, true},
}};

struct PickupLook {
    const char* name;
    const char* color;
};
const std::array<PickupLook, kScoreSkins> kPickupLooks{{
    {"Diamond", "#FFD34D"},
    {"Crystal", "#6FE8FF"},
    {"Heart", "#FF7AB8"},
    {"Leaf", "#7CF08A"},
    {"Flame", "#FF9A3D"},
    {"Moon", "#D8C8FF"},
}};

// The blocks are a mid tint of the level's colour, well below the ball's brightness: the ball is the brightest
// thing in the world, the blocks a calm frame around its path.
struct LevelLook {
    // The two sky colours make a gradient where the level's sky picture is missing. The first
    // level's skyBottom is also the camera's background colour.
    const char* skyBottom;
    const char* skyTop;
    const char* hillFar;
    const char* hillNear;
    const char* block;
    const char* blockAlt;
};
const std::array<LevelLook, 3> kLevelLooks{{
    {"#141B3A", "#2C2F6B", "#252A5E", "#1B2048", "#6873B8", "#626DB0"},
    {"#2A1438", "#5B2A6E", "#4A2160", "#33173F", "#8E62AC", "#8759A4"},
    {"#0C2A33", "#17545E", "#12434C", "#0D3139", "#3F8584", "#3A7B7A"},
}};
// The state names each level scene's animator knows.
const std::array<std::array<const char*, 2>, 3> kLevelStates{{
    {"Level2AniShow", "Level2AniHide"},
    {"Level1AniShow", "Level1AniHide"},
    {"Level2AniShow", "Level2AniHide"},
}};

// The view shows the row of pillars the map keeps (spawnCount of them, 1.5 apart) across the screen's
// width, the ball kBehind units in from the left edge, so that the player sees the gaps coming up to where
// the map places the pillars it recycles; the sky and the level scenery stay behind it.
class GameView final : public engine::Component {
public:
    // Set by BuildGame. Both references are tested before use, so the rest is still fitted when
    // one of them is gone.
    engine::Ref<engine::Camera> camera;
    engine::Ref<engine::SpriteRenderer> sky;
    // Laid out for a view kSceneryHalfHeight high (the starfield, the level scenes): scaled to the view.
    std::vector<engine::Ref<engine::GameObject>> backdrop;

protected:
    void Start() override { Fit(); }
    // Picks up a resized or rotated screen. On an unchanged size Fit returns at once, so running
    // it each frame costs little.
    void LateUpdate() override { Fit(); }

private:
    void Fit() {
        // A size of 0 is raised to 1, so that the division by w below stays defined.
        const int w = std::max(1, engine::Screen::width()), h = std::max(1, engine::Screen::height());
        // The stored size starts at 0 by 0, which no clamped size can equal, so the first call
        // does the full fit. A layer put into backdrop after that stays unscaled until the screen
        // size changes, so fill the list before the view starts.
        if (w == fittedW_ && h == fittedH_) return;
        fittedW_ = w, fittedH_ = h;
        // If SpawnCountFor gives 10 on a screen of 720 by 1280, across is 15 units and half is 7.5
        // * 1280 / 720, about 13.33. An orthographic size is half the height of the view, so the
        // width comes out as exactly one row.
        const float across = std::max(1, MapControl::SpawnCountFor(w)) * kPillarSpacing;
        const float half = across * 0.5f * static_cast<float>(h) / static_cast<float>(w);
        if (camera) {
            camera->SetOrthographicSize(half);
            // The centre of the view goes half its width to the right, less kBehind. With 15 units
            // across that is 4.5, and the left edge lies at 4.5 - 7.5 = -3 from the parent. The
            // offset goes on the camera's own object, so the position of its parent, which the
            // manager holds as mainCamera, is not overwritten here.
            camera->transform().SetLocalPosition({across * 0.5f - kBehind, 0, 0});
        }
        // A tenth larger than the view in both directions, so that the sky's edges stay out of
        // sight. The factor is 2.2 because half is only half the height.
        if (sky) sky->SetSize({across * 1.1f, half * 2.2f});
        // With half at 13.33 the scale is about 0.56, which brings scenery drawn for a half height
        // of 24 down to the view.
        const float k = half / kSceneryHalfHeight;
        for (auto& layer : backdrop)
            if (engine::GameObject* o = layer.Get()) o->transform().SetLocalScale({k, k, 1});
    }
    int fittedW_ = 0, fittedH_ = 0;
};

// The running scene's atlases (ScenePictures); every look-up answers none without them, and the builders
// then draw their shapes.
struct Pictures {
    // Looked up once, when the object is made, and kept as a plain pointer that owns nothing. A
    // Pictures made before the atlases exist stays without them, so it has to be made after the
    // load; the prefab makers build a new one on each call.
    const ScenePictures* atlases = ScenePictures::Find();
    std::shared_ptr<engine::Sprite> Sprite(std::string_view name) const {
        return atlases ? atlases->sprites().Find(name) : nullptr;
    }
    std::shared_ptr<engine::Sprite> Glow(std::string_view name) const {
        return atlases ? atlases->glows().Find(name) : nullptr;
    }
    std::shared_ptr<engine::Sprite> Sky(std::string_view name) const {
        return atlases ? atlases->sky().Find(name) : nullptr;
    }
    std::shared_ptr<engine::Sprite> Scenery(std::string_view name) const {
        return atlases ? atlases->scenery().Find(name) : nullptr;
    }
};

// An additive glow sprite tinted `color`, or the glow shape.
engine::Renderer& AddGlow(Transform& parent, std::string name, const Pictures& pictures,
                          std::string_view sprite, Vector2 size, Color color, int order, Vector3 local = {}) {
    return scene_art::AddPicture(
        parent, std::move(name), pictures.Glow(sprite),
        {.size = size, .tint = color, .order = order, .local = local, .additive = true},
        {ShapeKind::Glow, size, color, order, local});
}

// Sparks that fly out and fade each time the burst is shown.
class SparkBurst final : public engine::Component {
protected:
    // Gives the i-th spark the angle i * 30 degrees. The divisor 12 matches the number of sparks
    // that MakeBurst adds; with another number there, the ring would have a gap or sparks on top
    // of each other.
    void OnEnable() override {
        int i = 0;
        for (Transform* spark : transform().children()) {
            const float a = 6.2831853f * static_cast<float>(i) / 12.0f;
            // A spark has a sprite or a shape, depending on whether MakeBurst found the picture.
            // Both need the same motion, so Fly is a template over the renderer type. A child with
            // neither is skipped and uses up no angle.
            if (auto* sprite = spark->GetComponent<engine::SpriteRenderer>())
                Fly(*spark, *sprite, a);
            else if (auto* shape = spark->GetComponent<engine::ShapeRenderer>())
                Fly(*spark, *shape, a);
            else
                continue;
            ++i;
        }
    }

private:
    template <typename R> static void Fly(Transform& spark, R& renderer, float angle) {
        // Position and alpha are set back first, because the last run left the spark 0.9 units out
        // and fully faded. Without this a second burst would have nothing to show.
        spark.SetLocalPosition({});
        Color c = renderer.color();
        c.a = 1;
        renderer.SetColor(c);
        // The move and the fade both take 0.35 seconds, so a spark vanishes just as it reaches its
        // end point.
        engine::TransformTweens::DOLocalMove(spark, {std::cos(angle) * 0.9f, std::sin(angle) * 0.9f, 0},
                                             0.35f)
            .SetEase(engine::Ease::OutQuad);
        engine::ColorTweens::DOFade(renderer, 0, 0.35f);
    }
};

// The ball drawn with shapes: the stand-in when the skin's picture is missing.
void AddBallShapes(int id, Transform& b) {
    // The table is indexed before the switch, so id must lie in 0 .. 7. The default case stands
    // for 7 and is no catch-all for other ids.
    const SkinLook& look = kBallLooks[static_cast<size_t>(id)];
    const Color core = Hex(look.core), accent = Hex(look.accent);
    constexpr float d = 1.1f;
    switch (id) {
        case 0: // solid
            AddShape(b, "Core", {ShapeKind::Circle, {d, d}, core, kBall + 1});
            break;
        case 1: // ringed
            AddShape(b, "Ring", {ShapeKind::Circle, {d, d}, accent, kBall + 1});
            AddShape(b, "Core", {ShapeKind::Circle, {d * 0.72f, d * 0.72f}, core, kBall + 2});
            break;
        case 2: // striped
            AddShape(b, "Core", {ShapeKind::Circle, {d, d}, core, kBall + 1});
            AddShape(b, "Stripe",
                     {ShapeKind::RoundedRectangle, {d * 0.86f, d * 0.2f}, accent, kBall + 2, {}, 0, 0.1f});
            break;
        case 3: // two-tone
            AddShape(b, "Core", {ShapeKind::Circle, {d, d}, core, kBall + 1});
            AddShape(b, "Half",
                     {ShapeKind::Circle, {d * 0.62f, d * 0.62f}, accent, kBall + 2, {0.14f, 0.14f, 0}});
            break;
        case 4: // glass with a highlight
            // An alpha of 0.55 lets the things behind the ball show through, among them its own
            // glow at kBall.
            AddShape(b, "Core", {ShapeKind::Circle, {d, d}, Hex(look.core, 0.55f), kBall + 1});
            AddShape(b, "Shine",
                     {ShapeKind::Circle, {d * 0.3f, d * 0.3f}, accent, kBall + 2, {-0.15f, 0.16f, 0}});
            break;
        case 5: // star
            AddShape(b, "Core", {ShapeKind::Circle, {d, d}, core, kBall + 1});
            // Two equal squares, one of them turned by 45 degrees, overlap into a star with eight
            // points.
            AddShape(b, "Point1", {ShapeKind::Rectangle, {0.34f, 0.34f}, accent, kBall + 2, {}, 0});
            AddShape(b, "Point2", {ShapeKind::Rectangle, {0.34f, 0.34f}, accent, kBall + 2, {}, 45});
            break;
        case 6: // eye
            AddShape(b, "Core", {ShapeKind::Circle, {d, d}, core, kBall + 1});
            AddShape(b, "Iris", {ShapeKind::Circle, {d * 0.5f, d * 0.5f}, accent, kBall + 2, {0.08f, 0, 0}});
            AddShape(b, "Pupil",
                     {ShapeKind::Circle, {d * 0.22f, d * 0.22f}, Hex("#101326"), kBall + 3, {0.1f, 0, 0}});
            break;
        default: // planet
            // The ring is an ellipse of about 1.65 by 0.42, one order below the globe. The globe
            // is 0.88 wide and hides its middle, so what shows are the two ends, roughly 0.39 on
            // each side.
            AddShape(b, "Ring", {ShapeKind::Circle, {d * 1.5f, d * 0.38f}, accent, kBall + 1, {}, -20});
            AddShape(b, "Core", {ShapeKind::Circle, {d * 0.8f, d * 0.8f}, core, kBall + 2});
            break;
    }
}

// The ball's picture: its pattern spins with the body; the shade (shadow, rim light, highlight) stays
// upright on the skin's root so the light keeps coming from the top left. The planet's ring stays upright
// too, its far half behind the globe and its near half in front.
void AddBallSprites(const Pictures& pictures, std::shared_ptr<engine::Sprite> pattern, bool planet,
                    Transform& root, Transform& body) {
    constexpr float kGlobe = 0.8f; // the planet's globe against a whole ball
    // The size has to be read here, before pattern is moved into the Core sprite; after the move
    // the pointer is empty. The planet's shade shrinks to 0.8 of the pattern to match its smaller
    // globe.
    const Vector2 shade = planet ? pattern->size() * kGlobe : Vector2{};
    if (planet)
        scene_art::AddSprite(root, "RingBack", pictures.Sprite("Ball/PlanetRingBack"),
                             {.order = kBall, .rotation = -20});
    // The pattern goes on body, the object that MakeBallSkin hands over as rorateGo. The orders
    // stack as 10 for the ring's far half, 11 for the pattern, 12 for the shade and 13 for the
    // near half.
    scene_art::AddSprite(body, "Core", std::move(pattern), {.order = kBall + 1});
    scene_art::AddSprite(root, "Shade", pictures.Sprite("Ball/Shade"), {.size = shade, .order = kBall + 2});
    if (planet)
        scene_art::AddSprite(root, "RingFront", pictures.Sprite("Ball/PlanetRingFront"),
                             {.order = kBall + 3, .rotation = -20});
}

// Prefab maker for one ball skin; id indexes kBallLooks and must be 0 .. 7. The root holds what
// stays upright and the child Body holds what turns. A null parent leaves the skin at the top
// level of the scene.
GameObject& MakeBallSkin(int id, Transform* parent) {
    const Pictures pictures;
    const SkinLook& look = kBallLooks[static_cast<size_t>(id)];
    GameObject& root = GameObject::Create(std::string("BallSkin") + look.name);
    if (parent) root.transform().SetParent(parent, false);
    GameObject& body = Child(root.transform(), "Body");
    Transform& b = body.transform();
    AddGlow(b, "Glow", pictures, "Glow/Halo", {2.2f, 2.2f}, Hex(look.core, 0.7f), kBall);
    // The planet is known by its index 7, here and through the default case of AddBallShapes.
    // Reordering kBallLooks means changing both.
    if (auto pattern = pictures.Sprite(std::string("Ball/") + look.name))
        AddBallSprites(pictures, std::move(pattern), id == 7, root.transform(), b);
    else
        AddBallShapes(id, b);
    auto& skin = root.AddComponent<EffectSphere>();
    skin.indexId = id;
    // The same number as id, and BuildGame fills mgr.lrs in the same order: index 3 stands for the
    // TwoTone ball and for the line in its colours.
    skin.lineId = id;
    skin.autobiography = look.spins;
    skin.rorateGo = body.ref();
    skin.roatePos = {0, 0, look.spins ? -1.0f : 0.0f};
    skin.spherePro = {look.addRate, look.scoreRate};
    skin.selectSprite = {std::string("Ball/") + look.name + "Locked",
                         std::string("Ball/") + look.name + "Select"};
    // Charge levels: a soft halo, a ring, a bright corona.
    const std::array<float, 3> sizes{1.6f, 2.1f, 2.7f};
    const std::array<const char*, 3> glows{"Glow/Soft", "Glow/Ring", "Glow/Corona"};
    // The alpha rises with the size, from 0.25 over 0.40 to 0.55. The first level starts active
    // and the other two hidden, and skin.effects receives them in rising order. At kBall - 1 the
    // halos lie behind the body.
    for (size_t i = 0; i < 3; ++i) {
        GameObject& fx = Child(root.transform(), "Charge" + std::to_string(i + 1));
        AddGlow(fx.transform(), "Halo", pictures, glows[i], {sizes[i], sizes[i]},
                Hex(look.accent, 0.25f + 0.15f * static_cast<float>(i)), kBall - 1);
        fx.SetActive(i == 0);
        skin.effects[i] = fx.ref();
    }
    GameObject& boost = Child(root.transform(), "Boost");
    // Set off to the left because the ball flies to the right. At kBall - 2 the trail lies below
    // the charge halos, and it starts hidden.
    AddGlow(boost.transform(), "Trail", pictures, "Glow/Trail", {4.0f, 0.9f}, Hex(look.line, 0.8f), kBall - 2,
            {-1.6f, 0, 0});
    boost.SetActive(false);
    skin.cCEffect = boost.ref();
    return root;
}

// The pickup drawn with shapes (the stand-in for its picture), on a look scaled up 1.8 times.
void AddPickupShapes(int id, Transform& t) {
    // As with the balls, the table is indexed first, so id must lie in 0 .. 5.
    const PickupLook& look = kPickupLooks[static_cast<size_t>(id)];
    const Color c = Hex(look.color);
    // The scale goes on the Look child and not on the pickup's root. The moon, 0.44 across as
    // drawn, ends up about 0.79 across.
    t.SetLocalScale({1.8f, 1.8f, 1});
    AddShape(t, "Glow", {ShapeKind::Glow, {1.3f, 1.3f}, Hex(look.color, 0.5f), kPickup});
    switch (id) {
        case 2: // heart
            // Two circles 0.18 apart make the lobes, and a square standing on its corner just
            // below them makes the tip.
            AddShape(t, "Left", {ShapeKind::Circle, {0.26f, 0.26f}, c, kPickup + 1, {-0.09f, 0.06f, 0}});
            AddShape(t, "Right", {ShapeKind::Circle, {0.26f, 0.26f}, c, kPickup + 1, {0.09f, 0.06f, 0}});
            AddShape(t, "Tip", {ShapeKind::Rectangle, {0.26f, 0.26f}, c, kPickup + 1, {0, -0.04f, 0}, 45});
            break;
        case 3: // leaf
            AddShape(t, "Core", {ShapeKind::Circle, {0.52f, 0.24f}, c, kPickup + 1, {}, 40});
            break;
        case 4: // flame
            AddShape(t, "Core", {ShapeKind::Circle, {0.3f, 0.46f}, c, kPickup + 1, {0, 0.04f, 0}});
            AddShape(t, "Heart",
                     {ShapeKind::Circle, {0.16f, 0.22f}, Hex("#FFF1B0"), kPickup + 2, {0, -0.02f, 0}});
            break;
        case 5: // moon
            AddShape(t, "Core", {ShapeKind::Circle, {0.44f, 0.44f}, c, kPickup + 1});
            // The crescent is painted, not cut out: a smaller disc in the first level's skyTop
            // colour covers the upper right of the full one.
            AddShape(t, "Shade",
                     {ShapeKind::Circle, {0.34f, 0.34f}, Hex("#2C2F6B"), kPickup + 2, {0.12f, 0.08f, 0}});
            break;
        default: // diamond, crystal
            // Serves ids 0 and 1 with the same rounded square on its corner, so only the colour
            // tells the two apart.
            AddShape(t, "Core", {ShapeKind::RoundedRectangle, {0.34f, 0.34f}, c, kPickup + 1, {}, 45, 0.05f});
            AddShape(t, "Shine",
                     {ShapeKind::Rectangle,
                      {0.1f, 0.1f},
                      Color{1, 1, 1, 0.8f},
                      kPickup + 2,
                      {-0.04f, 0.04f, 0},
                      45});
            break;
    }
}

// A slow bob of a pickup's picture, each a little out of step with its neighbours along the row. The
// pickup's trigger is on the pillar's "Score" object above it and stays still.
class PickupBob final : public engine::Component {
protected:
    void Update() override {
        constexpr float kAmplitude = 0.12f, kPeriod = 1.6f;
        // The world x through the parent, the same bits as position().x: the bob's own change of height
        // would otherwise have its world matrix made again every frame only for this.
        Vector3 p = transform().localPosition();
        const Transform* parent = transform().parent();
        const float x = parent ? parent->TransformPoint(p).x : p.x;
        const float phase = 6.2831853f * engine::Time::time() / kPeriod + x * 0.9f;
        p.y = kAmplitude * std::sin(phase);
        transform().SetLocalPosition(p);
    }
};

GameObject& MakePickupSkin(int id, Transform* parent) {
    const Pictures pictures;
    const PickupLook& look = kPickupLooks[static_cast<size_t>(id)];
    GameObject& o = GameObject::Create(std::string("Pickup") + look.name);
    if (parent) o.transform().SetParent(parent, false);
    GameObject& shown = Child(o.transform(), "Look");
    if (auto gem = pictures.Sprite(std::string("Pickup/") + look.name)) {
        AddGlow(shown.transform(), "Glow", pictures, "Glow/Soft", {2.3f, 2.3f}, Hex(look.color, 0.5f),
                kPickup);
        scene_art::AddSprite(shown.transform(), "Core", std::move(gem), {.order = kPickup + 1});
    } else {
        AddPickupShapes(id, shown.transform());
    }
    auto& skin = o.AddComponent<EffectSphere>();
    skin.indexId = id;
    skin.autobiography = true;
    skin.rorateGo = o.ref();
    skin.roatePos = {0, 0, 0.6f};
    skin.selectSprite = {std::string("Pickup/") + look.name + "Locked",
                         std::string("Pickup/") + look.name + "Select"};
    o.AddComponent<PickupBob>();
    return o;
}

GameObject& MakeBurst(int id, Transform* parent) {
    const Pictures pictures;
    GameObject& o = GameObject::Create("Burst" + std::to_string(id));
    if (parent) o.transform().SetParent(parent, false);
    const Color c = Hex(kPickupLooks[static_cast<size_t>(id)].color);
    // Looked up once and shared by the twelve sparks. Without the picture each spark becomes a
    // small circle in the same colour.
    const std::shared_ptr<engine::Sprite> spark = pictures.Sprite("Spark");
    for (int i = 0; i < 12; ++i)
        scene_art::AddPicture(o.transform(), "Spark", spark, {.tint = c, .order = kBurst},
                              {ShapeKind::Circle, {0.14f, 0.14f}, c, kBurst});
    // Added after the sparks, because SparkBurst walks the children as soon as it is enabled and
    // would find none if it came first.
    o.AddComponent<SparkBurst>();
    return o;
}

// One block, its face tinted by the level scene (PillarItem finds it as "Face" and tints it and its
// children). As pictures: an end cap at each end, rounded and lit, and a strip stretched between them whose
// rows are all alike, so the long block stays crisp. The caps meet the strip at the same point.
GameObject& MakeBlock(Transform& pillar, float height, const Pictures& pictures) {
    GameObject& block = Child(pillar, "Wall", {0, height, 0});
    // The middle of the block, from the block's height: towards the gap by the reach, then half the length
    // back.
    const float towardGap = height > 0 ? -1.0f : 1.0f;
    const float middle = towardGap * (kBlockReach - kBlockLength / 2);
    const std::shared_ptr<engine::Sprite> cap = pictures.Sprite("Block/Cap"),
                                          strip = pictures.Sprite("Block/Body");
    if (cap && strip) {
        const Color tint = Hex(kLevelLooks[0].block);
        GameObject& face = Child(block.transform(), "Face");
        const float capHeight = cap->size().y, seam = kBlockLength / 2 - capHeight;
        scene_art::AddSprite(face.transform(), "EndLow", cap,
                             {.size = {kBlockWidth, capHeight},
                              .tint = tint,
                              .order = kBlockFace,
                              .local = {0, middle - seam, 0}});
        scene_art::AddSprite(face.transform(), "Middle", strip,
                             {.size = {kBlockWidth, 2 * seam},
                              .tint = tint,
                              .order = kBlockFace,
                              .local = {0, middle - seam, 0}});
        scene_art::AddSprite(face.transform(), "EndHigh", cap,
                             {.size = {kBlockWidth, capHeight},
                              .tint = tint,
                              .order = kBlockFace,
                              .local = {0, middle + seam, 0}})
            .transform()
            .SetLocalScale({1, -1, 1});
    } else {
        AddShape(block.transform(), "Edge",
                 {ShapeKind::RoundedRectangle,
                  {kBlockWidth, kBlockLength},
                  Hex("#3B4478"),
                  kBlockEdge,
                  {0, middle, 0},
                  0,
                  0.22f});
        AddShape(block.transform(), "Face",
                 {ShapeKind::RoundedRectangle,
                  {kBlockWidth - 0.16f, kBlockLength - 0.16f},
                  Hex(kLevelLooks[0].block, 0.9f),
                  kBlockFace,
                  {0, middle, 0},
                  0,
                  0.16f});
    }
    auto& wall = block.AddComponent<engine::BoxCollider>();
    wall.SetSize({kBlockWidth, kBlockLength, 1});
    wall.SetCenter({0, middle, 0});
    return block;
}

GameObject& MakePillar(Transform* parent) {
    const Pictures pictures;
    GameObject& root = GameObject::Create("Pillar");
    if (parent) root.transform().SetParent(parent, false);
    auto& pass = root.AddComponent<engine::BoxCollider>();
    pass.SetIsTrigger(true);
    pass.SetSize({0.2f, 60, 1});

    GameObject& up = MakeBlock(root.transform(), 21, pictures);
    GameObject& down = MakeBlock(root.transform(), -21, pictures);

    // The anchor hangs at the upper block's lower edge.
    GameObject& hold = Child(up.transform(), "Hold", {0, -kBlockReach, 0});
    hold.AddComponent<engine::Rigidbody>().SetBodyType(engine::RigidbodyType::Kinematic);
    if (auto anchor = pictures.Sprite("Anchor")) {
        scene_art::AddSprite(hold.transform(), "Ring", std::move(anchor), {.order = kAnchor});
    } else {
        AddShape(hold.transform(), "Ring", {ShapeKind::Circle, {0.42f, 0.42f}, Hex("#6F7BB8"), kAnchor});
        AddShape(hold.transform(), "Pin", {ShapeKind::Circle, {0.24f, 0.24f}, Hex("#FFFFFF"), kAnchor + 1});
    }
    GameObject& linePos = Child(hold.transform(), "LinePos");
    // The ball's drag point is re-parented here at every catch on this pillar; it is its one child.
    linePos.transform().ReserveChildren(1);
    hold.SetActive(false);

    GameObject& rePos = Child(root.transform(), "RePos");
    GameObject& score = Child(root.transform(), "Score");
    auto& pick = score.AddComponent<engine::SphereCollider>();
    pick.SetIsTrigger(true);
    pick.SetRadius(0.35f);
    // The level line: a thin core (a plain rectangle is the right tool) in a soft glow.
    GameObject& line = Child(root.transform(), "LevelLine");
    scene_art::AddPicture(
        line.transform(), "Glow", pictures.Glow("Glow/Line"),
        {.size = {0.7f, 14}, .tint = Hex("#FFD34D", 0.5f), .order = kLevelLine, .additive = true},
        {ShapeKind::Rectangle, {0.5f, 14}, Hex("#FFD34D", 0.18f), kLevelLine});
    AddShape(line.transform(), "Core", {ShapeKind::Rectangle, {0.12f, 14}, Hex("#FFD34D", 0.9f), kLevelLine});
    GameObject& burst = Child(root.transform(), "EffectScore");
    burst.SetActive(false);

    auto& pillar = root.AddComponent<PillarItem>();
    pillar.upPillarItem = up.ref();
    pillar.downPillarItem = down.ref();
    pillar.hold = hold.ref();
    pillar.linePos = linePos.ref();
    pillar.rePos = rePos.ref();
    pillar.score = score.ref();
    pillar.line = line.ref();
    pillar.effectScore = burst.ref();
    // Block faces per level scene, odd and even pillars a shade apart: the shape at 90% over its edge, the
    // pictures opaque (their face is drawn as that 90%).
    const float alpha = up.transform().Find("Edge") ? 0.9f : 1.0f;
    for (const LevelLook& level : kLevelLooks) {
        pillar.materialsJ.push_back(Hex(level.block, alpha));
        pillar.materialsO.push_back(Hex(level.blockAlt, alpha));
    }
    return root;
}

// A faint starfield behind everything, always in view: the stand-in for the stars of the sky's picture.
GameObject& MakeStarfield(Transform& view) {
    GameObject& field = Child(view, "Stars");
    for (int i = 0; i < 60; ++i) {
        // Multiplying by 37 and taking the rest by 64 scatters the stars without a random
        // generator, so the sky is the same on each run. Star 2 gives 74 % 64 = 10, which is x =
        // -11. As 37 and 64 share no factor, no two of the 60 stars have the same x; 53 and 96 do
        // the same for y.
        const float x = -16.0f + static_cast<float>((i * 37) % 64) * 0.5f;
        const float y = -24.0f + static_cast<float>((i * 53) % 96) * 0.5f;
        // Sizes repeat after 3 stars and alphas after 4, so the same pair comes back only after
        // 12.
        const float size = 0.12f + 0.06f * static_cast<float>(i % 3);
        AddShape(field.transform(), "Star",
                 {ShapeKind::Circle,
                  {size, size},
                  Color{1, 1, 1, 0.25f + 0.1f * static_cast<float>(i % 4)},
                  kStars,
                  {x, y, 0}});
    }
    return field;
}

// The level's two layers of soft scenery along the bottom of the view: pictures that tile sideways, or
// hills drawn as ellipses.
void AddScenery(Transform& scene, int level, float halfHeight, const Pictures& pictures) {
    const LevelLook& look = kLevelLooks[static_cast<size_t>(level)];
    const std::string name = "Scenery/Level" + std::to_string(level + 1);
    std::shared_ptr<engine::Sprite> far = pictures.Scenery(name + "Far"),
                                    near = pictures.Scenery(name + "Near");
    // Both layers must be found; with one missing, the level gets hills for both.
    if (far && near) {
        // Three tiles of each layer span the widest view; the near layer is shifted against the far one.
        for (int i = -1; i <= 1; ++i) {
            // The near layer steps by the far picture's width as well, so the two pictures of a
            // level need the same width for the near tiles to join up.
            const float x = static_cast<float>(i) * far->size().x;
            scene_art::AddSprite(scene, "HillFar", far, {.order = kHillsFar, .local = {x, -halfHeight, 0}});
            scene_art::AddSprite(scene, "HillNear", near,
                                 {.order = kHillsNear, .local = {x + 5.0f, -halfHeight - 0.2f, 0}});
        }
        return;
    }
    for (int i = 0; i < 5; ++i) {
        // Five hills 9 units apart, running from -18 to 18 on the first level. They are 14 wide
        // and so overlap into a ridge. Each further level shifts the ridge by 2, so that the
        // outlines differ.
        const float x = -18.0f + 9.0f * static_cast<float>(i) + 2.0f * static_cast<float>(level);
        AddShape(
            scene, "HillFar",
            {ShapeKind::Circle, {14, 9}, Hex(look.hillFar, 0.9f), kHillsFar, {x, -halfHeight + 1.5f, 0}});
        // Half a step to the right of the far hills, to fill the dips between them. With
        // halfHeight at 24 the near tops reach -21 and the far ones -18, so both layers stay
        // visible.
        AddShape(scene, "HillNear",
                 {ShapeKind::Circle, {11, 6}, Hex(look.hillNear), kHillsNear, {x + 4.5f, -halfHeight, 0}});
    }
}

// The scenery of one level, risen into view by its Show state and sunk out of it by its Hide state.
GameObject& MakeLevelScene(Transform& view, int level, float halfHeight, const Pictures& pictures) {
    // Starts in the hidden position, 48 units down for a halfHeight of 24, so no level shows until
    // its Show state has run.
    GameObject& scene = Child(view, "LevelScene" + std::to_string(level), {0, -halfHeight * 2, 0});
    AddScenery(scene.transform(), level, halfHeight, pictures);
    auto& animator = scene.AddComponent<engine::Animator>();
    const float hidden = -halfHeight * 2;
    // The first and third level use the same state names. They do not clash, because each scene
    // has an animator of its own.
    animator.AddState(
        kLevelStates[static_cast<size_t>(level)][0], [](engine::Animator& a, engine::Sequence& s) {
            s.Append(
                engine::TransformTweens::DOLocalMoveY(a.transform(), 0, 1.2f).SetEase(engine::Ease::OutQuad));
        });
    // hidden is captured by value because the state runs long after this function has returned; a
    // reference would dangle.
    animator.AddState(kLevelStates[static_cast<size_t>(level)][1], [hidden](engine::Animator& a,
                                                                            engine::Sequence& s) {
        s.Append(
            engine::TransformTweens::DOLocalMoveY(a.transform(), hidden, 1.0f).SetEase(engine::Ease::InQuad));
    });
    return scene;
}

// The boost's streaks, on the view behind the pillars; its "SkillEffect" child is the manager's boost
// effect, which the streaks fade in and out with.
SpeedLines& MakeSpeedLines(Transform& view, engine::Camera& camera) {
    GameObject& o = Child(view, "SpeedLines");
    for (size_t i = 0; i < SpeedLines::kStreaks; ++i)
        AddShape(o.transform(), "Streak",
                 {ShapeKind::RoundedRectangle, {2, 0.1f}, Color{1, 1, 1, 0}, kSpeedLines, {}, 0, 0.05f});
    GameObject& boost = Child(o.transform(), "SkillEffect");
    boost.SetActive(false);
    auto& lines = o.AddComponent<SpeedLines>();
    lines.boost = boost.ref();
    lines.view = camera;
    return lines;
}

engine::Image& AddImage(GameObject& o, Color color, float cornerRadius = 0) {
    auto& image = o.AddComponent<engine::Image>();
    image.SetColor(color);
    image.SetCornerRadius(cornerRadius);
    image.raycastTarget = false; // the HUD never takes a touch from the game
    return image;
}

// A bar that shows a value: a rounded track and a rounded fill that grows from a disc at the left end
// (the fill's length past its own height is the value), so it keeps the track's shape at every value. The
// slider drives the "Fill" holder; its "Picture" is the fill, and `glow` (when given) a soft glow around it.
// With `emptyHidden` the fill is not drawn at the bar's lowest value, where its disc would read as a knob.
engine::Slider& AddBar(GameObject& bar, Color track, Color fill, engine::Image** fillImage,
                       std::shared_ptr<engine::Sprite> glow = nullptr, GameObject** glowObject = nullptr,
                       bool emptyHidden = false) {
    const Vector2 size = bar.rectTransform()->sizeDelta();
    AddImage(bar, track, size.y / 2);
    const float h = size.y - 8;
    GameObject& area = UIChild(bar.transform(), "FillArea", {0.5f, 0.5f}, {0, 0}, {size.x - 8 - h, h});
    GameObject& f = UIChild(area.transform(), "Fill", {0, 0}, {-h / 2, 0}, {h, 0});
    f.rectTransform()->SetAnchors({0, 0}, {0, 1});
    f.rectTransform()->SetPivot({0, 0.5f});
    auto stretched = [&](const char* name, Vector2 grow) -> GameObject& {
        GameObject& o = UIChild(f.transform(), name, {0.5f, 0.5f}, {0, 0}, grow);
        o.rectTransform()->SetAnchors({0, 0}, {1, 1});
        return o;
    };
    if (glow) {
        GameObject& g = stretched("Glow", {h * 2.2f, h * 2.2f});
        AddImage(g, Hex("#FFD34D", 0.75f)).SetSprite(std::move(glow));
        g.SetActive(false);
        if (glowObject) *glowObject = &g;
    }
    engine::Image& image = AddImage(stretched("Picture", {0, 0}), fill, h / 2);
    if (fillImage) *fillImage = &image;
    auto& slider = bar.AddComponent<engine::Slider>();
    slider.SetInteractable(false);
    slider.SetFillRect(f.rectTransform());
    if (emptyHidden) {
        engine::Ref<engine::Image> picture(image);
        engine::Ref<engine::Slider> self(slider);
        auto show = [picture, self](float) {
            if (picture && self) picture->SetEnabled(self->normalizedValue() > 0);
        };
        slider.onValueChanged.Add(show);
        show(0);
    }
    return slider;
}

// Keeps the HUD inside the canvas's width on a narrow screen: the top row's panels (side by side) shrink
// together, and each of `wide` (centred) shrinks on its own, all keeping the safe margin at the sides.
class NarrowScreenFit final : public engine::Component {
public:
    std::vector<engine::Ref<GameObject>> panels;
    float needed = 0; // canvas units the row takes at full size, margins included
    std::vector<engine::Ref<GameObject>> wide;

protected:
    void LateUpdate() override {
        engine::RectTransform* canvas = gameObject().rectTransform();
        if (!canvas) return;
        const float width = canvas->rect().width;
        if (width == fittedWidth_) return;
        fittedWidth_ = width;
        const float k = needed > 0 && width > 0 ? std::min(1.0f, width / needed) : 1.0f;
        for (auto& panel : panels)
            if (GameObject* o = panel.Get()) {
                o->transform().SetLocalScale({k, k, 1});
                const Vector2 at = o->rectTransform()->anchoredPosition();
                const float side = o->rectTransform()->anchorMin().x < 0.5f ? 1.0f : -1.0f;
                const float half = o->rectTransform()->sizeDelta().x / 2;
                o->rectTransform()->SetAnchoredPosition({side * (kSafeSide + half * k), at.y});
            }
        for (auto& one : wide)
            if (GameObject* o = one.Get()) {
                const float w = o->rectTransform()->sizeDelta().x + 2 * kSafeSide;
                const float s = w > 0 && width > 0 ? std::min(1.0f, width / w) : 1.0f;
                o->transform().SetLocalScale({s, s, 1});
            }
    }

private:
    float fittedWidth_ = -1;
};

// Builds the HUD on its own canvas; answers the full-screen flash the death shows.
engine::Image& BuildHud(OrbitraGameMgr& mgr, const Pictures& pictures) {
    GameObject& canvas = GameObject::CreateUI("Canvas");
    canvas.AddComponent<engine::CanvasScaler>();
    canvas.AddComponent<engine::Canvas>();
    Transform& c = canvas.transform();

    GameObject& score = UIChild(c, "CurScore", {0.5f, 1}, {0, -190}, {640, 120});
    engine::Text& scoreText = AddText(score, "0.00", 96);
    scoreText.SetBold(true);
    scoreText.SetOutline(Hex("#0B0F24"), 3);
    mgr.txt_curScore = scoreText;
    GameObject& add = UIChild(c, "AddScore", {0.5f, 1}, {0, -286}, {300, 64});
    engine::Text& addText = AddText(add, "", 48, Hex("#FFD34D"));
    addText.SetBold(true);
    addText.SetOutline(Hex("#3A1E00"), 3);
    mgr.txt_addScore = addText;
    auto& addAnim = add.AddComponent<engine::Animator>();
    // The bonus pops, stays a moment and fades, so that it reads as the score it just added; the score
    // pops with it.
    engine::Ref<GameObject> scoreRef = score.ref();
    addAnim.AddState("AddScore", [scoreRef](engine::Animator& a, engine::Sequence& s) {
        a.transform().SetLocalScale(Vector3::one() * 1.15f);
        s.Append(engine::TransformTweens::DOScale(a.transform(), 1.0f, 0.2f).SetEase(engine::Ease::OutQuad));
        if (GameObject* shown = scoreRef.Get()) {
            shown->transform().SetLocalScale(Vector3::one() * 1.15f);
            s.Join(engine::TransformTweens::DOScale(shown->transform(), 1.0f, 0.2f)
                       .SetEase(engine::Ease::OutQuad));
        }
        if (auto* text = a.gameObject().GetComponent<engine::Text>()) {
            Color shown = text->color();
            shown.a = 1;
            text->SetColor(shown);
            s.AppendInterval(0.8f);
            s.Append(engine::ColorTweens::DOFade(*text, 0.0f, 0.3f));
        }
    });
    addAnim.SetEnabled(false);
    mgr.addScoreAnimator = addAnim;

    constexpr float kGoldWidth = 220, kGradeWidth = 280, kPanelGap = 16;
    GameObject& goldPanel =
        UIChild(c, "GoldPanel", {1, 1}, {-(kSafeSide + kGoldWidth / 2), -84}, {kGoldWidth, 64});
    AddImage(goldPanel, Hex("#1C2146", 0.92f), 32);
    GameObject& coin = UIChild(goldPanel.transform(), "Coin", {0, 0.5f}, {38, 0}, {44, 44});
    AddImage(coin, Color::white()).SetSprite(scene_art::CoinSprite());
    GameObject& gold = UIChild(goldPanel.transform(), "PlayerGold", {1, 0.5f}, {-80, 0}, {130, 50});
    mgr.txt_playerGold = AddText(gold, "0", 32, Hex("#FFD34D"), engine::TextAnchor::MiddleRight);

    GameObject& gradePanel =
        UIChild(c, "GradePanel", {0, 1}, {kSafeSide + kGradeWidth / 2, -84}, {kGradeWidth, 64});
    AddImage(gradePanel, Hex("#1C2146", 0.92f), 32);
    GameObject& lv = UIChild(gradePanel.transform(), "LevelText", {0, 0.5f}, {50, 0}, {84, 44});
    mgr.leveltext = AddText(lv, "LV0", 28, Color::white());
    GameObject& grade = UIChild(gradePanel.transform(), "GradeSlider", {0, 0.5f}, {186, 0}, {164, 22});
    // The empty track stands out from the panel; the filled part is the light secondary text colour.
    mgr.gradeSlider = AddBar(grade, Hex("#4E58A8"), Hex("#B8C0FF"), nullptr, nullptr, nullptr, true);
    auto& fit = canvas.AddComponent<NarrowScreenFit>();
    fit.panels = {goldPanel.ref(), gradePanel.ref()};
    fit.needed = 2 * kSafeSide + kGoldWidth + kPanelGap + kGradeWidth;

    GameObject& begin = UIChild(c, "UIBeginView", {0.5f, 0.5f}, {0, 0}, {720, 1280});
    GameObject& adButton = UIChild(begin.transform(), "SjAdButton", {0.5f, 0.3f}, {0, 0}, {260, 96});
    AddImage(adButton, Hex("#FF8A3D"), 48);
    adButton.SetActive(false);
    mgr.sjAdButton = adButton.ref();
    GameObject& adTime = UIChild(begin.transform(), "SjAdTime", {0.5f, 0.3f}, {0, -80}, {120, 50});
    mgr._sjAdTime = AddText(adTime, "30", 32);
    adTime.SetActive(false);
    mgr.uiBeginView = begin.ref();
    mgr.uiDie = UIChild(c, "UIDie", {0.5f, 0.5f}, {0, 0}, {720, 1280}).ref();
    mgr.uiRestGame = UIChild(c, "UIRestGame", {0.5f, 0.5f}, {0, 0}, {720, 1280}).ref();

    GameObject& bar = UIChild(c, "SkillBar", {0.5f, 0}, {0, 120}, {520, 40});
    engine::Image* fill = nullptr;
    GameObject* glow = nullptr;
    // A soft glow around the filled part only: the glow picture, or without it a warm rounded halo.
    const std::shared_ptr<engine::Sprite> soft = pictures.Glow("Glow/Soft");
    mgr.skillPointsPro = AddBar(bar, Hex("#1C2146", 0.92f), Color::white(), &fill,
                                soft ? soft : scene_art::GradientSprite("Bar/Glow", Hex("#FFD34D", 0.35f),
                                                                        Hex("#FFD34D", 0.35f), false),
                                &glow);
    mgr.sliderEffect = glow->ref();
    mgr.backBg = {scene_art::GradientSprite("Bar/SkillFill", Hex("#FF8A3D"), Hex("#FF5E3A"), false),
                  scene_art::GradientSprite("Bar/SkillEmpty", Hex("#3A4180"), Hex("#4A52A0"), false)};
    fill->SetSprite(mgr.backBg[1]);
    mgr.skillPointsFill = *fill;
    bar.SetActive(false);
    fit.wide = {bar.ref()};

    // Over everything else on the HUD: the death's white flash, shown by the death effect.
    GameObject& flash = UIChild(c, "DeathFlash", {0.5f, 0.5f}, {0, 0}, {0, 0});
    flash.rectTransform()->SetAnchors({0, 0}, {1, 1});
    engine::Image& flashImage = AddImage(flash, Color{1, 1, 1, 0});
    flash.SetActive(false);
    return flashImage;
}

void BuildGame(engine::Scene&, const GameContent& content) {
    // The tweens' room for the whole session, so that play allocates none: long autoplay runs peak at 111
    // tweens and sequences alive at once (a pickup's burst is 12 sparks with a move and a fade each, on top
    // of the screens' and the pillars' own), 74 of them on a float, 38 on a Vector3 and 2 on a colour; half
    // as much again.
    if (auto* tweens = engine::Engine::Require().FindSystem<engine::TweenManager>())
        tweens->Reserve(168, 112, 56, 3);
    // Routines: long autoplay runs have at most 2 running at once; twice that.
    engine::Engine::Require().routines().Reserve(4);
    // The atlases come first: the builders below and the prefabs instantiated later take their sprites from
    // them.
    GameObject::Create("ScenePictures").AddComponent<ScenePictures>().Load(content.assets);
    const Pictures pictures;
    GameObject& cameraObject = GameObject::Create("Main Camera");
    cameraObject.transform().SetPosition({1.5f, 0, 0});
    // The shake moves the view about the followed point, never the point itself.
    GameObject& shakeObject = Child(cameraObject.transform(), "Shake");
    GameObject& viewObject = Child(shakeObject.transform(), "View");
    auto& camera = viewObject.AddComponent<engine::Camera>();
    camera.SetBackgroundColor(Hex(kLevelLooks[0].skyBottom));
    const float halfHeight = kSceneryHalfHeight;
    GameObject& skyObject = Child(viewObject.transform(), "Sky", {0, 0, 20});
    auto& sky = skyObject.AddComponent<engine::SpriteRenderer>();
    sky.SetSortingOrder(kSky);
    auto& view = cameraObject.AddComponent<GameView>();
    view.camera = camera;
    view.sky = sky;

    // The skies' pictures have their stars; the code-made gradients get them as shapes.
    std::array<std::shared_ptr<engine::Sprite>, 3> skies;
    for (int i = 0; i < 3; ++i)
        skies[static_cast<size_t>(i)] = pictures.Sky("Sky/Level" + std::to_string(i + 1));
    if (!skies[0]) view.backdrop.push_back(MakeStarfield(viewObject.transform()).ref());
    for (int i = 0; i < 3; ++i)
        view.backdrop.push_back(MakeLevelScene(viewObject.transform(), i, halfHeight, pictures).ref());
    SpeedLines& speedLines = MakeSpeedLines(viewObject.transform(), camera);

    GameObject& managerObject = GameObject::Create("OrbitraGameMgr");
    auto& mgr = managerObject.AddComponent<OrbitraGameMgr>();
    mgr.tables = content.tables;
    mgr.mainCamera = cameraObject.ref();
    mgr.pillarItem = "Tetherorb/Pillar";
    for (int i = 0; i < kBallSkins; ++i)
        mgr.sphereGo.push_back("Tetherorb/BallSkin" + std::to_string(i));
    for (int i = 0; i < kScoreSkins; ++i) {
        mgr.scorSkin.push_back("Tetherorb/PickupSkin" + std::to_string(i));
        mgr.eatScoreEffect.push_back("Tetherorb/Burst" + std::to_string(i));
    }
    if (content.tables.countries)
        mgr.flags = GameObject::Create("CountryFlags")
                        .AddComponent<CountryFlags>()
                        .Load(content.assets, content.tables.countries->items);
    for (int i = 0; i < 3; ++i) {
        const LevelLook& look = kLevelLooks[static_cast<size_t>(i)];
        std::shared_ptr<engine::Sprite> back = skies[static_cast<size_t>(i)];
        if (!back)
            back = scene_art::GradientSprite("Back/Level" + std::to_string(i + 1), Hex(look.skyBottom),
                                             Hex(look.skyTop), true);
        mgr.backSprites.push_back(std::move(back));
        mgr.levelScene.emplace_back(
            GameObject::Find("LevelScene" + std::to_string(i))->GetComponent<engine::Animator>());
    }
    sky.SetSprite(mgr.backSprites[0]);
    mgr.backGroupimage = sky;

    GameObject& lines = GameObject::Create("Lines");
    for (int i = 0; i < kBallSkins; ++i) {
        const SkinLook& look = kBallLooks[static_cast<size_t>(i)];
        GameObject& o = Child(lines.transform(), "Line" + std::to_string(i));
        auto& line = o.AddComponent<engine::LineRenderer>();
        line.SetColors(Hex(look.line), Hex(look.accent, 0.85f));
        line.SetWidth(0.22f);
        line.SetNumCapVertices(4);
        line.SetSortingOrder(kLine);
        line.SetPositionCount(2);
        mgr.lrs.emplace_back(line);
        o.SetActive(false);
    }
    engine::Image& flash = BuildHud(mgr, pictures);
    mgr.skillEffect = speedLines.boost;

    GameObject& mapObject = GameObject::Create("Map");
    auto& map = mapObject.AddComponent<MapControl>();
    map.mapData = &content.map;
    mgr.mapCon = map;

    GameObject& followerObject = GameObject::Create("FllowSphere");
    followerObject.transform().SetPosition({1.5f, 0, 6});
    auto& followerBody = followerObject.AddComponent<engine::Rigidbody>();
    followerBody.SetBodyType(engine::RigidbodyType::Kinematic);
    auto& followerTrigger = followerObject.AddComponent<engine::SphereCollider>();
    followerTrigger.SetIsTrigger(true);
    followerTrigger.SetRadius(0.3f);

    GameObject& ballObject = GameObject::Create("FiireSphere");
    ballObject.transform().SetPosition({1.5f, 0, 6});
    ballObject.AddComponent<engine::Rigidbody>();
    GameObject& lineEnd = Child(ballObject.transform(), "LineEndPos");
    GameObject& drag = GameObject::Create("DragPoint");
    AddGlow(drag.transform(), "Glow", pictures, "Glow/Soft", {0.9f, 0.9f}, Color{1, 1, 1, 0.5f}, kAnchor);
    drag.SetActive(false);
    GameObject& dieFx = GameObject::Create("DieEffect");
    const std::shared_ptr<engine::Sprite> shard = pictures.Sprite("Shard");
    for (int i = 0; i < 14; ++i) {
        const Vector2 size = shard ? shard->size() * 2.2f : Vector2{0.44f, 0.44f};
        scene_art::AddPicture(dieFx.transform(), "Shard", shard,
                              {.size = size, .tint = Hex("#FF6A4D"), .order = kFlash},
                              {ShapeKind::Rectangle, size, Hex("#FF6A4D"), kFlash});
    }
    engine::Renderer& burst =
        AddGlow(dieFx.transform(), "Burst", pictures, "Glow/Soft", {3.5f, 3.5f}, Hex("#FFB07A", 0.9f), kFlash - 1);
    auto& deathFeedback = dieFx.AddComponent<DeathFeedback>();
    deathFeedback.burst = burst.gameObject().ref();
    deathFeedback.flash = flash;
    deathFeedback.shake = shakeObject.ref();
    dieFx.SetActive(false);
    GameObject& levelFx = GameObject::Create("HuangEffect");
    AddGlow(levelFx.transform(), "Glow", pictures, "Glow/Soft", {8, 8}, Hex("#FFD34D", 0.6f), kFlash);
    levelFx.SetActive(false);

    auto& follower = followerObject.AddComponent<FllowSphere>();
    follower.sphere = ballObject.ref();
    auto& ball = ballObject.AddComponent<FiireSphere>();
    ball.lineEndPos = lineEnd.ref();
    ball.dragPoint = drag.ref();
    ball.dieEffect = dieFx.ref();
    ball.huangEffect = levelFx.ref();
    ball.fllowSphere = follower;
    mgr.fireSphere = ball;
    speedLines.ball = ballObject.GetComponent<engine::Rigidbody>();

    if (content.assets) {
        using NXBasic::Common::AudioMgr;
        engine::Ref<AudioMgr> audio(&AudioMgr::Create(content.assets));
        // The sounds of play come back all through a run and share the manager's few channels: kept
        // loaded, a channel handed to another sound does not send its clip back to the loader.
        const std::string* const kept[] = {&OrbitraGameMgr::DieAudio,      &OrbitraGameMgr::EatPowerAudio,
                                           &OrbitraGameMgr::ChongCi,       &OrbitraGameMgr::GetGold,
                                           &OrbitraGameMgr::GuangPinPoSui, &OrbitraGameMgr::ClickBtnAudio};
        for (const std::string* path : kept)
            audio->KeepLoaded(*path);
        // A channel for each of them at once (long autoplay runs have at most four in use), made now so
        // that play makes none.
        audio->ReserveChannels(std::size(kept));
        // The line's throw and catch come with every swing: they play as one-shots on a source of their
        // own with their clips loaded once, so they never take the manager's channels (a channel handed
        // to another clip lets its clip go, to be loaded again at the next play).
        GameObject& lineSounds = GameObject::Create("LineSounds");
        auto& lineSource = lineSounds.AddComponent<engine::AudioSource>();
        lineSource.SetPlayOnAwake(false);
        engine::Ref<engine::AudioSource> line(lineSource);
        auto clipOf = [&](const std::string& path) {
            return engine::AudioClip::FromAsset(content.assets->LoadAsset(path));
        };
        const engine::AudioClip throwClip = clipOf(OrbitraGameMgr::ThrowAudio),
                                catchClip = clipOf(OrbitraGameMgr::CatchAudio);
        mgr.playSound = [audio, line, throwClip, catchClip](const std::string& path, GameSoundKind kind) {
            if (!audio) return;
            const bool thrown = path == OrbitraGameMgr::ThrowAudio, caught = path == OrbitraGameMgr::CatchAudio;
            if ((thrown || caught) && line) {
                line->PlayOneShot(thrown ? throwClip : catchClip, audio->GetVoice(AudioMgr::AudioType::effect));
                return;
            }
            // The background sound is the boost's bed: it loops until the boost stops it with its fade.
            if (kind == GameSoundKind::Background)
                audio->Play(path, true, AudioMgr::PlayType::OnlyOne, AudioMgr::AudioType::back);
            else
                audio->Play(path, false, AudioMgr::PlayType::NoLimit, AudioMgr::AudioType::effect);
        };
        mgr.stopSound = [audio](const std::string& path, float fadeOut) {
            if (audio) audio->Stop(path, fadeOut);
        };
    }
    // Last, so that nothing built after takes their blocks: long autoplay runs have at most one level
    // effect's routine waiting at once; twice that.
    PillarItem::ReserveLevelEffects(2);
}

} // namespace

GameContent LoadGameContent(engine::AssetBundleLoader& assets) {
    GameContent content;
    NXBasic::Common::ConfigManager manager(GameTables::kConfigPath, &assets);
    content.tables.Load(manager, {.ballSkins = kBallSkins, .scoreSkins = kScoreSkins, .flags = -1});
    if (auto map = MapData::Load(assets, MapData::kAssetPath, nullptr,
                                 MapControl::SpawnCountFor(engine::Screen::width())))
        content.map = *map;
    return content;
}

void RegisterGamePrefabs() {
    engine::Prefabs::Register("Tetherorb/Pillar",
                              [](Transform* parent) -> GameObject& { return MakePillar(parent); });
    // Each maker keeps its own copy of i, since it runs long after the loop has ended.
    for (int i = 0; i < kBallSkins; ++i)
        engine::Prefabs::Register("Tetherorb/BallSkin" + std::to_string(i),
                                  [i](Transform* parent) -> GameObject& { return MakeBallSkin(i, parent); });
    for (int i = 0; i < kScoreSkins; ++i) {
        engine::Prefabs::Register(
            "Tetherorb/PickupSkin" + std::to_string(i),
            [i](Transform* parent) -> GameObject& { return MakePickupSkin(i, parent); });
        engine::Prefabs::Register("Tetherorb/Burst" + std::to_string(i),
                                  [i](Transform* parent) -> GameObject& { return MakeBurst(i, parent); });
    }
}

// content must not be null, as the builder dereferences it without a test. The lambda holds a
// share in it and so keeps the tables and the map alive for as long as the scene stays registered,
// through repeated loads.
void RegisterGameScene(std::shared_ptr<const GameContent> content) {
    RegisterGamePrefabs();
    engine::SceneManager::RegisterScene(std::string(kGameScene),
                                        [content](engine::Scene& scene) { BuildGame(scene, *content); });
}
