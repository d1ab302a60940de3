#include "game/scene/GameScene.h"

#include <array>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/EffectSphere.h"
#include "game/FiireSphere.h"
#include "game/FllowSphere.h"
#include "game/MapControl.h"
#include "game/OrbitraGameMgr.h"
#include "game/PillarItem.h"
#include "game/SceneLook.h"

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr int kBallSkins = 8;
constexpr int kScoreSkins = 6;

struct SkinLook {
    const char* sprite;
    Color core, glow;
    float addRate, scoreRate;
    bool spins;
};
// Each skin looks distinct and trades charge (addRate) against distance score (scoreRate).
const std::array<SkinLook, kBallSkins> kBallLooks{{
    {"Ball/Ember", {1.0f, 0.45f, 0.2f}, {1.0f, 0.8f, 0.3f}, 1.0f, 1.0f, false},
    {"Ball/Glacier", {0.35f, 0.8f, 1.0f}, {0.8f, 0.95f, 1.0f}, 1.1f, 0.95f, true},
    {"Ball/Moss", {0.4f, 0.85f, 0.35f}, {0.8f, 1.0f, 0.5f}, 0.9f, 1.1f, false},
    {"Ball/Violet", {0.65f, 0.35f, 0.95f}, {0.9f, 0.7f, 1.0f}, 1.2f, 0.9f, true},
    {"Ball/Sun", {1.0f, 0.85f, 0.2f}, {1.0f, 1.0f, 0.7f}, 1.0f, 1.15f, true},
    {"Ball/Rose", {1.0f, 0.4f, 0.65f}, {1.0f, 0.8f, 0.9f}, 1.3f, 0.85f, false},
    {"Ball/Slate", {0.55f, 0.6f, 0.7f}, {0.9f, 0.9f, 1.0f}, 0.85f, 1.2f, true},
    {"Ball/Aurora", {0.2f, 1.0f, 0.8f}, {0.7f, 0.6f, 1.0f}, 1.25f, 1.25f, true},
}};
const std::array<Color, kScoreSkins> kPickupColors{{
    {1.0f, 0.9f, 0.3f},
    {0.4f, 0.9f, 1.0f},
    {1.0f, 0.5f, 0.8f},
    {0.5f, 1.0f, 0.5f},
    {1.0f, 0.6f, 0.2f},
    {0.8f, 0.7f, 1.0f},
}};
const std::array<const char*, kScoreSkins> kPickupShapes{{"Star", "Gem", "Heart", "Leaf", "Flame", "Moon"}};

GameSprite& AddSprite(GameObject& o, std::string sprite, Color color, Vector2 size, int order = 0) {
    auto& s = o.AddComponent<GameSprite>();
    s.sprite = std::move(sprite);
    s.color = color;
    s.size = size;
    s.sortingOrder = order;
    return s;
}

GameObject& Child(Transform& parent, std::string name, Vector3 local = {}) {
    GameObject& o = GameObject::Create(std::move(name));
    o.transform().SetParent(&parent, false);
    o.transform().SetLocalPosition(local);
    return o;
}

GameObject& UIChild(Transform& parent, std::string name, Vector2 anchor, Vector2 position, Vector2 size) {
    GameObject& o = GameObject::CreateUI(std::move(name));
    o.transform().SetParent(&parent, false);
    engine::RectTransform& r = *o.rectTransform();
    r.SetAnchors(anchor, anchor);
    r.SetAnchoredPosition(position);
    r.SetSizeDelta(size);
    return o;
}

GameText& AddText(GameObject& o, std::string text, int fontSize, Color color = Color::white()) {
    auto& t = o.AddComponent<GameText>();
    t.text = std::move(text);
    t.fontSize = fontSize;
    t.color = color;
    return t;
}

GameObject& MakeBallSkin(int id, Transform* parent) {
    const SkinLook& look = kBallLooks[static_cast<size_t>(id)];
    GameObject& root = GameObject::Create("BallSkin" + std::to_string(id));
    if (parent) root.transform().SetParent(parent, false);
    GameObject& body = Child(root.transform(), "Body");
    AddSprite(body, look.sprite, look.core, {0.7f, 0.7f}, 10);
    auto& skin = root.AddComponent<EffectSphere>();
    skin.indexId = id;
    skin.lineId = id;
    skin.autobiography = look.spins;
    skin.roatePos = {0, 0, look.spins ? -1.0f : 0.0f};
    skin.spherePro = {look.addRate, look.scoreRate};
    skin.selectSprite = {std::string(look.sprite) + "Locked", std::string(look.sprite) + "Select"};
    // Charge levels: a soft halo, a ring, a bright corona.
    const std::array<float, 3> sizes{0.9f, 1.15f, 1.45f};
    for (size_t i = 0; i < 3; ++i) {
        GameObject& fx = Child(root.transform(), "Charge" + std::to_string(i + 1));
        Color c = look.glow;
        c.a = 0.35f + 0.2f * static_cast<float>(i);
        AddSprite(fx, "Fx/Glow", c, {sizes[i], sizes[i]}, 9);
        fx.SetActive(i == 0);
        skin.effects[i] = fx.ref();
    }
    GameObject& boost = Child(root.transform(), "Boost");
    AddSprite(boost, "Fx/Trail", look.glow, {2.4f, 0.8f}, 8).offset = {-1.0f, 0};
    boost.SetActive(false);
    skin.cCEffect = boost.ref();
    return root;
}

GameObject& MakePickupSkin(int id, Transform* parent) {
    GameObject& o = GameObject::Create(std::string("Pickup") + kPickupShapes[static_cast<size_t>(id)]);
    if (parent) o.transform().SetParent(parent, false);
    AddSprite(o, std::string("Pickup/") + kPickupShapes[static_cast<size_t>(id)],
              kPickupColors[static_cast<size_t>(id)], {0.6f, 0.6f}, 6);
    auto& skin = o.AddComponent<EffectSphere>();
    skin.indexId = id;
    skin.autobiography = true;
    skin.rorateGo = o.ref();
    skin.roatePos = {0, 0, 0.6f};
    return o;
}

GameObject& MakeBurst(int id, Transform* parent) {
    GameObject& o = GameObject::Create("Burst" + std::to_string(id));
    if (parent) o.transform().SetParent(parent, false);
    Color c = kPickupColors[static_cast<size_t>(id)];
    c.a = 0.8f;
    AddSprite(o, "Fx/Burst", c, {1.6f, 1.6f}, 7);
    return o;
}

GameObject& MakePillar(Transform* parent) {
    GameObject& root = GameObject::Create("Pillar");
    if (parent) root.transform().SetParent(parent, false);
    auto& pass = root.AddComponent<engine::BoxCollider>();
    pass.SetIsTrigger(true);
    pass.SetSize({0.2f, 60, 1});

    GameObject& up = Child(root.transform(), "Wall", {0, 21, 0});
    AddSprite(up, "Pillar/Block", {0.3f, 0.4f, 0.6f}, {0.9f, 30}, 2).offset = {0, 3};
    up.AddComponent<engine::BoxCollider>().SetSize({0.9f, 30, 1});
    up.GetComponent<engine::BoxCollider>()->SetCenter({0, 3, 0});
    GameObject& down = Child(root.transform(), "Wall", {0, -21, 0});
    AddSprite(down, "Pillar/Block", {0.3f, 0.4f, 0.6f}, {0.9f, 30}, 2).offset = {0, -3};
    down.AddComponent<engine::BoxCollider>().SetSize({0.9f, 30, 1});
    down.GetComponent<engine::BoxCollider>()->SetCenter({0, -3, 0});

    GameObject& hold = Child(up.transform(), "Hold", {0, -15, 0});
    hold.AddComponent<engine::Rigidbody>().SetBodyType(engine::RigidbodyType::Kinematic);
    AddSprite(hold, "Pillar/Anchor", {1, 1, 1, 0.9f}, {0.3f, 0.3f}, 5);
    GameObject& linePos = Child(hold.transform(), "LinePos");
    hold.SetActive(false);

    GameObject& rePos = Child(root.transform(), "RePos");
    GameObject& score = Child(root.transform(), "Score");
    auto& pick = score.AddComponent<engine::SphereCollider>();
    pick.SetIsTrigger(true);
    pick.SetRadius(0.35f);
    GameObject& line = Child(root.transform(), "LevelLine");
    AddSprite(line, "Pillar/LevelLine", {1.0f, 0.85f, 0.3f, 0.85f}, {0.15f, 9}, 3);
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
    // Block colours per level scene (dusk, sea, night), odd and even pillars a shade apart.
    pillar.materialsJ = {{0.36f, 0.3f, 0.55f}, {0.2f, 0.45f, 0.6f}, {0.25f, 0.25f, 0.42f}};
    pillar.materialsO = {{0.42f, 0.35f, 0.62f}, {0.25f, 0.52f, 0.68f}, {0.3f, 0.3f, 0.5f}};
    return root;
}

void BuildHud(OrbitraGameMgr& mgr) {
    GameObject& canvas = GameObject::CreateUI("Canvas");
    canvas.rectTransform()->SetSizeDelta({720, 1280});
    Transform& c = canvas.transform();

    GameObject& back = UIChild(c, "BackGround", {0.5f, 0.5f}, {0, 0}, {720, 1280});
    auto& backPicture = back.AddComponent<GamePicture>();
    backPicture.sprite = "Back/Dusk";
    mgr.backGroupimage = backPicture;
    mgr.backSprites = {"Back/Dusk", "Back/Sea", "Back/Night"};

    GameObject& score = UIChild(c, "CurScore", {0.5f, 1}, {0, -90}, {400, 80});
    mgr.txt_curScore = AddText(score, "0.00", 64);
    GameObject& add = UIChild(c, "AddScore", {0.5f, 1}, {0, -160}, {200, 60});
    mgr.txt_addScore = AddText(add, "", 44, {1.0f, 0.85f, 0.3f});
    auto& addAnim = add.AddComponent<GameAnimator>();
    addAnim.states = {"AddScore"};
    addAnim.SetEnabled(false);
    mgr.addScoreAnimator = addAnim;
    GameObject& gold = UIChild(c, "PlayerGold", {1, 1}, {-90, -50}, {160, 50});
    mgr.txt_playerGold = AddText(gold, "0", 36, {1.0f, 0.85f, 0.3f});

    GameObject& begin = UIChild(c, "UIBeginView", {0.5f, 0.5f}, {0, 0}, {720, 1280});
    GameObject& adButton = UIChild(begin.transform(), "SjAdButton", {0.5f, 0.3f}, {0, 0}, {220, 90});
    adButton.SetActive(false);
    mgr.sjAdButton = adButton.ref();
    GameObject& adTime = UIChild(begin.transform(), "SjAdTime", {0.5f, 0.3f}, {0, -70}, {120, 50});
    mgr._sjAdTime = AddText(adTime, "30", 32);
    adTime.SetActive(false);
    mgr.uiBeginView = begin.ref();
    GameObject& die = UIChild(c, "UIDie", {0.5f, 0.5f}, {0, 0}, {720, 1280});
    mgr.uiDie = die.ref();
    GameObject& rest = UIChild(c, "UIRestGame", {0.5f, 0.5f}, {0, 0}, {720, 1280});
    mgr.uiRestGame = rest.ref();

    GameObject& bar = UIChild(c, "SkillBar", {0.5f, 0}, {0, 80}, {520, 36});
    mgr.skillPointsPro = bar.AddComponent<GameSlider>();
    GameObject& fill = UIChild(bar.transform(), "Fill", {0.5f, 0.5f}, {0, 0}, {520, 36});
    mgr.backBg = {"Bar/SkillFill", "Bar/SkillEmpty"};
    auto& fillPicture = fill.AddComponent<GamePicture>();
    fillPicture.sprite = mgr.backBg[1];
    mgr.skillPointsFill = fillPicture;
    GameObject& glow = UIChild(bar.transform(), "SliderEffect", {0.5f, 0.5f}, {0, 0}, {560, 60});
    glow.AddComponent<GamePicture>().sprite = "Bar/Glow";
    glow.SetActive(false);
    mgr.sliderEffect = glow.ref();
    bar.SetActive(false);
    GameObject& skillFx = UIChild(c, "SkillEffect", {0.5f, 0.5f}, {0, 0}, {720, 1280});
    skillFx.AddComponent<GamePicture>().sprite = "Fx/SpeedLines";
    skillFx.SetActive(false);
    mgr.skillEffect = skillFx.ref();

    GameObject& grade = UIChild(c, "GradeSlider", {0, 1}, {150, -50}, {220, 24});
    mgr.gradeSlider = grade.AddComponent<GameSlider>();
    GameObject& lv = UIChild(grade.transform(), "LevelText", {0, 0.5f}, {-40, 0}, {80, 40});
    mgr.leveltext = AddText(lv, "LV0", 28);
}

void BuildGame(engine::Scene&, const GameContent& content) {
    GameObject& camera = GameObject::Create("Main Camera");
    camera.transform().SetPosition({1.5f, 0, 0});

    for (int i = 0; i < 3; ++i) {
        GameObject& deco = GameObject::Create("LevelScene" + std::to_string(i));
        auto& anim = deco.AddComponent<GameAnimator>();
        anim.states = i == 1 ? std::vector<std::string>{"Level1AniShow", "Level1AniHide"}
                             : std::vector<std::string>{"Level2AniShow", "Level2AniHide"};
        static const std::array<const char*, 3> kDecor{"Deco/Lanterns", "Deco/Bubbles", "Deco/Stars"};
        AddSprite(deco, kDecor[static_cast<size_t>(i)], {1, 1, 1, 0.8f}, {30, 50}, -5);
    }

    GameObject& managerObject = GameObject::Create("OrbitraGameMgr");
    auto& mgr = managerObject.AddComponent<OrbitraGameMgr>();
    mgr.tables = content.tables;
    mgr.mainCamera = camera.ref();
    mgr.pillarItem = "Tetherorb/Pillar";
    for (int i = 0; i < kBallSkins; ++i)
        mgr.sphereGo.push_back("Tetherorb/BallSkin" + std::to_string(i));
    for (int i = 0; i < kScoreSkins; ++i) {
        mgr.scorSkin.push_back("Tetherorb/PickupSkin" + std::to_string(i));
        mgr.eatScoreEffect.push_back("Tetherorb/Burst" + std::to_string(i));
    }
    for (const CountryItem& country : content.tables.countries)
        mgr.flags.push_back("Flags/" + std::to_string(country.ID));
    for (int i = 0; i < 3; ++i)
        mgr.levelScene.emplace_back(
            GameObject::Find("LevelScene" + std::to_string(i))->GetComponent<GameAnimator>());

    GameObject& lines = GameObject::Create("Lines");
    for (int i = 0; i < kBallSkins; ++i) {
        GameObject& o = Child(lines.transform(), "Line" + std::to_string(i));
        auto& line = o.AddComponent<GameLine>();
        line.color = kBallLooks[static_cast<size_t>(i)].glow;
        line.width = 0.08f + 0.01f * static_cast<float>(i % 3);
        line.SetPositionCount(2);
        mgr.lrs.emplace_back(line);
        o.SetActive(false);
    }
    BuildHud(mgr);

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
    AddSprite(drag, "Fx/DragPoint", {1, 1, 1, 0.9f}, {0.45f, 0.45f}, 6);
    drag.SetActive(false);
    GameObject& dieFx = GameObject::Create("DieEffect");
    AddSprite(dieFx, "Fx/Shatter", {1.0f, 0.4f, 0.3f}, {2.5f, 2.5f}, 12);
    dieFx.SetActive(false);
    GameObject& levelFx = GameObject::Create("HuangEffect");
    AddSprite(levelFx, "Fx/LevelFlash", {1.0f, 0.9f, 0.4f, 0.8f}, {6, 6}, 12);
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
}

} // namespace

void RegisterGamePrefabs() {
    engine::Prefabs::Register("Tetherorb/Pillar",
                              [](Transform* parent) -> GameObject& { return MakePillar(parent); });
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

void RegisterGameScene(std::shared_ptr<const GameContent> content) {
    RegisterGamePrefabs();
    engine::SceneManager::RegisterScene(std::string(kGameScene),
                                        [content](engine::Scene& scene) { BuildGame(scene, *content); });
}
