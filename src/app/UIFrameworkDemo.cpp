/*
 * Builds a page that runs the UI framework's parts together and keeps them moving without input.
 * RegisterScene records the loader and the window prefabs and hands Build to the scene manager;
 * Build lays out the sections under the scene layer of a UIMgr and leaves Refs to them in the demo
 * component. Start opens the first window, starts the rolling score and asks for the heads. Update
 * is driven by a frame counter: it reopens the window, sends messages, and moves the score, the
 * bar, the orbs and the grid. OnDestroy gives up the two managers that the component owns.
 */
#include "app/UIFrameworkDemo.h"

#include "engine/ui/UIBuild.h"

#include <cmath>
#include <string>

#include "engine/assets/AssetBundleLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Prefabs.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Settings.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "game/scene/SceneAtlas.h"
#include "ui/CircularList.h"
#include "ui/GTransform.h"
#include "ui/HUDMgr.h"
#include "ui/HeadTool.h"
#include "ui/NumFont.h"
#include "ui/ProgressBar.h"
#include "ui/UIBase.h"
#include "ui/UIMgr.h"
#include "ui/UINumGun.h"
#include "ui/UINumber.h"
#include "ui/UINumberX.h"
#include "ui/UISimpleMsg.h"

namespace app {

using namespace engine;
using namespace NXBasic::UI;

namespace {

Color Html(const char* text) {
    Color c;
    Color::TryParseHtml(text, c);
    return c;
}

// A UI object under `parent`, its top left corner (x, y) down from the parent's top left.
GameObject& Node(Transform* parent, const char* name, float x, float y, float w, float h) {
    GameObject& o = GameObject::CreateUI(name);
    ui_build::Place(o, parent, x, y, w, h);
    return o;
}

Image& Panel(Transform* parent, const char* name, float x, float y, float w, float h, const char* colour,
             float radius = 24) {
    Image& image = Node(parent, name, x, y, w, h).AddComponent<Image>();
    image.SetColor(Html(colour));
    image.SetCornerRadius(radius);
    image.raycastTarget = false;
    return image;
}

Text& Caption(Transform* parent, const char* name, float x, float y, float w, float h, std::string_view text,
              int size, TextAnchor align = TextAnchor::MiddleLeft, const char* colour = "#FFFFFF") {
    Text& t = Node(parent, name, x, y, w, h).AddComponent<Text>();
    t.SetText(text);
    t.SetFontSize(size);
    t.SetAlignment(align);
    t.SetColor(Html(colour));
    return t;
}

// The reused window: hidden on close, shown again by the next open of its path.
class DemoPanel : public UIBase {
public:
    int CloseType() const override { return 1; }
    Ref<Text> status;
};

GameObject& MakePanelWindow(Transform* parent) {
    GameObject& window = GameObject::CreateUI("DemoPanel");
    // A factory may be called without a parent; the window then stays a root object. false keeps
    // its local placement.
    if (parent) window.transform().SetParent(parent, false);
    auto& panel = window.AddComponent<DemoPanel>();
    Image& face = Panel(&window.transform(), "Face", 24, 120, 672, 112, "#2A3170EB");
    Caption(&face.transform(), "Title", 24, 10, 624, 40, "窗口 Window (CloseType 1)", 30,
            TextAnchor::MiddleLeft, "#FFD34D");
    panel.status =
        &Caption(&face.transform(), "Status", 24, 56, 624, 44, "", 26, TextAnchor::MiddleLeft, "#B8C0FF");
    return window;
}

GameObject& MakeMessageBox(Transform* parent) {
    GameObject& box = Node(parent, "SimpleMsgBox", 0, 0, 420, 72);
    RectTransform& rt = *box.rectTransform();
    // Replaces the top left placement that Node gave, so that the box is centred on its parent
    // whatever the parent's size.
    rt.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt.SetPivot({0.5f, 0.5f});
    Image& face = box.AddComponent<Image>();
    face.SetColor(Html("#2A3170"));
    face.SetCornerRadius(36);
    face.raycastTarget = false;
    Text& t = Caption(&box.transform(), "Text", 0, 0, 420, 72, "", 32, TextAnchor::MiddleCenter, "#FFD34D");
    t.rectTransform().SetAnchors({0, 0}, {1, 1});
    t.rectTransform().SetSizeDelta({0, 0});
    t.rectTransform().SetAnchoredPosition({0, 0});
    return box;
}

GameObject& MakeMessageWindow(Transform* parent) {
    GameObject& window = GameObject::CreateUI("SimpleMsg");
    if (parent) window.transform().SetParent(parent, false);
    GameObject& model = MakeMessageBox(&window.transform());
    model.rectTransform()->SetAnchoredPosition({0, 40});
    // Left active, the empty box would show before the first message.
    model.SetActive(false);
    auto& messages = window.AddComponent<UISimpleMsg>();
    messages.preSimpleMsgBox = &model;
    // Must be the name under which RegisterScene registers MakeMessageBox.
    messages.boxPrefab = "UIFrameworkDemo/MessageBox";
    return window;
}

// Set by RegisterScene and read when the scene is built. Not owned: the loader must live as long
// as the demo, which keeps the pointer.
engine::AssetBundleLoader* g_loader = nullptr;

constexpr float kCellW = 164, kCellH = 64, kViewH = 300;
// Six rows are enough for the view: with the first row scrolled off by 63 of its 64 units, 63 +
// 300 = 363 still falls within 6 x 64 = 384.
constexpr int kCellRows = 6;

} // namespace

void UIFrameworkDemo::RegisterScene(engine::AssetBundleLoader* loader) {
    g_loader = loader;
    Prefabs::Register("UIFrameworkDemo/Panel", &MakePanelWindow);
    Prefabs::Register("UIFrameworkDemo/SimpleMsg", &MakeMessageWindow);
    Prefabs::Register("UIFrameworkDemo/MessageBox", &MakeMessageBox);
    SceneManager::RegisterScene(std::string(kScene), [](Scene&) { Build(g_loader); });
}

UIFrameworkDemo& UIFrameworkDemo::Build(engine::AssetBundleLoader* loader) {
    // The world behind the page: the camera clears to the night sky; the HUD section shows its orbs.
    GameObject& cameraObject = GameObject::Create("Main Camera");
    cameraObject.transform().SetPosition({0, 0, -10});
    Camera& camera = cameraObject.AddComponent<Camera>();
    // Half the visible height: 12.8 world units in full, or 100 pixels a unit on a screen 1280
    // high.
    camera.SetOrthographicSize(6.4f);
    camera.SetBackgroundColor(Html("#141B3A"));

    GameObject& root = GameObject::CreateUI("Canvas");
    root.AddComponent<CanvasScaler>();
    root.AddComponent<Canvas>();
    GameObject& main = GameObject::CreateUI("Main");
    main.rectTransform()->SetParent(&root.transform(), false);
    main.rectTransform()->SetAnchors({0, 0}, {1, 1});
    main.rectTransform()->SetSizeDelta({0, 0});
    UIFrameworkDemo& demo = root.AddComponent<UIFrameworkDemo>();
    demo.loader = loader;
    demo.ui = std::make_unique<UIMgr>(loader);
    Transform* page = demo.ui->GetUIParent(UIType::SceneUI);
    // Without the scene layer nothing further is built and the Refs stay empty.
    if (!page) return demo;

    Caption(page, "Title", 32, 36, 656, 64, "UI 框架 Framework", 52, TextAnchor::MiddleCenter);

    // Digits: a rolling score in a row of slots, a centred counter and a bar.
    Panel(page, "NumbersPanel", 24, 252, 672, 212, "#1C2146EB");
    auto& font = root.AddComponent<NumFont>();
    // Without a RenderSystem the ten digits stay empty. With one, loader is dereferenced and must
    // not be null.
    if (auto* render = root.engine().FindSystem<RenderSystem>()) {
        SceneAtlas digits = SceneAtlas::Load(*loader, render->textures(), "Digits");
        for (int d = 0; d < 10; ++d)
            font.nums[static_cast<size_t>(d)] = digits.Find("Digit/" + std::to_string(d));
    }
    GameObject& row = Node(page, "Score", 48, 272, 360, 60);
    auto& score = row.AddComponent<UINumber>();
    score.font = &font;
    score.showZreo = true;
    // The slots are stored from left to right. Eight at a step of 45 end at 7 x 45 + 40 = 355,
    // inside the row's 360.
    for (int i = 0; i < 8; ++i) {
        Image& slot =
            Node(&row.transform(), "Slot", 45.0f * static_cast<float>(i), 0, 40, 60).AddComponent<Image>();
        slot.raycastTarget = false;
        score.numbers.emplace_back(&slot);
    }
    demo.gun = &row.AddComponent<UINumGun>();
    demo.gun->num = &score;
    Caption(page, "ScoreLabel", 48, 338, 360, 32, "UINumber + UINumGun", 22, TextAnchor::MiddleLeft,
            "#B8C0FF");
    // A node without size is a point: the number is centred on x = 560, as is its label, 440 + 240
    // / 2.
    GameObject& counter = Node(page, "Counter", 560, 302, 0, 0);
    auto& x = counter.AddComponent<UINumberX>();
    x.font = &font;
    x.space = 78;
    x.align = UINumberX::AlignType::center;
    counter.transform().SetLocalScale({0.6f, 0.6f, 1});
    demo.frameNumber = &x;
    Caption(page, "CounterLabel", 440, 338, 240, 32, "UINumberX", 22, TextAnchor::MiddleCenter, "#B8C0FF");
    Image& track = Panel(page, "BarTrack", 48, 388, 624, 28, "#3A4180", 14);
    // The fill covers the whole track; the filled type cuts it to the bar's progress, so its size
    // does not change.
    Image& fill = Panel(&track.transform(), "Fill", 0, 0, 624, 28, "#FF8A3D", 14);
    fill.SetType(Image::Type::Filled);
    fill.SetFillMethod(Image::FillMethod::Horizontal);
    auto& bar = track.gameObject().AddComponent<ProgressBar>();
    bar._value = &fill;
    bar._num = &Caption(page, "BarLabel", 48, 420, 624, 32, "", 22, TextAnchor::MiddleRight, "#B8C0FF");
    demo.bar = &bar;

    // The HUD section: world orbs with labels that follow them.
    demo.hudArea = Node(page, "HudArea", 24, 480, 672, 196).rectTransform();
    Caption(page, "HudTitle", 40, 484, 400, 32, "HUD 跟随 HUDMgr", 24, TextAnchor::MiddleLeft, "#B8C0FF");
    const char* orbColours[] = {"#FFD34D", "#6FE3FF", "#FF5E3A"};
    const char* names[] = {"玩家 Ann", "玩家 Bob", "玩家 Cai"};
    Transform* hudLayer = demo.ui->GetUIParent(UIType::HUDUI);
    for (int i = 0; i < 3; ++i) {
        GameObject& orb = GameObject::Create("Orb");
        auto& shape = orb.AddComponent<ShapeRenderer>();
        shape.SetShape(ShapeKind::Circle);
        shape.SetSize({0.44f, 0.44f});
        shape.SetColor(Html(orbColours[i]));
        demo.orbs.emplace_back(&orb.transform());
        Text& label = Caption(hudLayer, "OrbLabel", 0, 0, 180, 36, names[i], 24, TextAnchor::MiddleCenter);
        label.rectTransform().SetAnchors({0, 0}, {0, 0});
        // A pivot below the label's own rectangle lifts it: its lower edge floats 0.4 x 36 = 14.4
        // units above the followed point.
        label.rectTransform().SetPivot({0.5f, -0.4f});
        label.SetOutline(Html("#0B0F24"), 2);
        HUDMgr::Instance()->Add(names[i], &camera, &orb.transform(), nullptr, &label.transform());
    }

    // Heads from the service, then again from the cache.
    Panel(page, "HeadsPanel", 24, 692, 672, 180, "#1C2146EB");
    for (int i = 0; i < 4; ++i) {
        Image& head = Panel(page, "Head", 48 + 160.0f * static_cast<float>(i), 708, 112, 112, "#3A4180", 16);
        head.SetCornerRadius(0);
        demo.headImages.emplace_back(&head);
    }
    demo.headStatus =
        &Caption(page, "HeadStatus", 48, 828, 624, 36, "", 22, TextAnchor::MiddleLeft, "#B8C0FF");
    demo.heads = std::make_unique<HeadTool>(demo);

    // The recycling grid: 10,000 items, 4 columns, 24 cells.
    Image& view = Panel(page, "ListView", 24, 888, 672, kViewH + 16, "#151A3C", 16);
    view.gameObject().AddComponent<RectMask2D>();
    GameObject& content = Node(&view.transform(), "Content", 8, 8, 656, kViewH);
    auto& list = content.AddComponent<CircularList>();
    list._cellSize = {kCellW, kCellH};
    for (int i = 0; i < kColumns * kCellRows; ++i) {
        Image& cell = Panel(&content.transform(), "Cell", 0, 0, kCellW - 8, kCellH - 8, "#3A4180", 12);
        Caption(&cell.transform(), "Label", 12, 0, kCellW - 32, kCellH - 8, "", 26, TextAnchor::MiddleLeft);
        demo.cells.emplace_back(&cell);
    }
    UIFrameworkDemo* self = &demo;
    // Called with a cell's index, the item it is to show and its place. The cells are reused, so
    // visibility, position, colour and label must be written anew each time.
    list.InitData(kColumns, kCellRows, [self](int cell, int data, Vector3 pos) {
        Image* image = self->cells[static_cast<size_t>(cell)].Get();
        if (!image) return;
        // An index outside the items hides the cell instead of showing a number that does not
        // exist.
        const bool shown = data >= 0 && data < kItems;
        image->gameObject().SetActive(shown);
        if (!shown) return;
        // The cell is 8 smaller than its slot in both directions; 4 on each side centres it.
        image->rectTransform().SetAnchoredPosition({pos.x + 4, pos.y - 4});
        image->SetColor(Html(data % 7 == 0 ? "#2A3170" : "#3A4180"));
        if (auto* label = image->gameObject().GetComponentInChildren<Text>())
            label->SetText(Format("#{0}", data + 1));
    });
    // Rounds up to whole rows: 10,000 items in 4 columns make 2500, and 10,001 would make 2501.
    list.RefreshData(kColumns, (kItems + kColumns - 1) / kColumns);
    demo.list = &list;
    demo.listStatus =
        &Caption(page, "ListTitle", 24, 1212, 672, 40, "", 22, TextAnchor::MiddleCenter, "#B8C0FF");
    return demo;
}

void UIFrameworkDemo::Start() {
    if (!ui || !ui->usable()) return;
    OpenPanel();
    if (gun) {
        gun->SetData(0, 98765, 3.0f);
        gun->GunDong();
    }
    if (heads) {
        // The listener goes in before LoadHeads, so that no head can arrive unheard.
        heads->OnFinsh().Add([this](const std::string& address, const std::shared_ptr<Sprite>& head) {
            const std::string base = Settings::GetString("PictureServiceUrl", "http://127.0.0.1:8750");
            // An answer is matched to its picture by the address, built here exactly as in
            // LoadHeads; the two formats must change together.
            for (size_t i = 0; i < headImages.size(); ++i)
                if (address == Format("{0}/pictures/head{1}.png", base, i + 1) && headImages[i]) {
                    headImages[i]->SetSprite(head);
                    headImages[i]->SetColor(Color::white());
                }
            // Counts the second round, and leaves out the default head, which is no picture from
            // the cache.
            if (headRound_ == 1 && head != heads->DefaultHead()) ++fromCache;
        });
        LoadHeads();
    }
}

void UIFrameworkDemo::LoadHeads() {
    const std::string base = Settings::GetString("PictureServiceUrl", "http://127.0.0.1:8750");
    // Picture numbers start at 1. heads must exist; both callers test it first.
    for (size_t i = 0; i < headImages.size(); ++i)
        heads->Load(Format("{0}/pictures/head{1}.png", base, i + 1));
}

void UIFrameworkDemo::OpenPanel() {
    ui->CreateUIByPathAsync(
        std::string(kPanelWindow),
        [this](GameObject* window) {
            // An open that fails or yields a different window changes nothing, not even the count.
            auto* panel = window ? window->GetComponent<DemoPanel>() : nullptr;
            if (!panel) return;
            ++opens;
            if (panel->status)
                panel->status->SetText(Format("窗口 #{0} · 打开 {1} 次 · 载入 {2} 次", panel->GUID, opens,
                                              loader ? loader->ReferenceCount(kPanelWindow) : 0));
        },
        true);
}

void UIFrameworkDemo::Update() {
    ++frame_;
    if (!ui || !ui->usable()) return;
    // Every second the window closes (it hides) and opens again: the same window with a new id.
    if (frame_ % 60 == 0) {
        if (GameObject* window = ui->GetUIByPath(std::string(kPanelWindow)))
            window->GetComponent<UIBase>()->Close();
        OpenPanel();
    }
    // Frames 1, 41 and 81 take texts 0, 1 and 2; frame 121 starts over with 0.
    if (frame_ % 40 == 1)
        if (auto* messages = ui->CreateUIByPath<UISimpleMsg>(std::string(kMessageWindow), true)) {
            const char* texts[] = {"+100 金币", "连击 x3", "新纪录!"};
            messages->ShowSimpleMsg(texts[(frame_ / 40) % 3], 2);
        }
    // When a roll has ended, the next begins at the value shown: after 98765 comes a roll to
    // 111110.
    if (gun && !gun->rolling()) {
        gun->SetData(static_cast<int32_t>(gun->num->Value()), static_cast<int32_t>(gun->num->Value()) + 12345,
                     3.0f);
        gun->GunDong();
    }
    if (frameNumber) frameNumber->SetValue(frame_);
    if (bar) {
        // Dividing by 299 lets the last frame of the 300 reach exactly 1: frame 299 gives 100%,
        // frame 300 gives 0%.
        const float p = static_cast<float>(frame_ % 300) / 299.0f;
        bar->SetProgress(p);
        bar->SetText(Format("ProgressBar {0}%", static_cast<int>(p * 100)));
    }
    // The orbs circle inside the HUD section.
    Camera* camera = Camera::main();
    if (camera && hudArea) {
        Vector3 c[4];
        hudArea->GetWorldCorners(c);
        // The depth of 10 is the distance from the camera at z = -10 to the orbs' plane at z = 0.
        const Vector3 centre = camera->ScreenToWorldPoint({(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2, 10});
        const float perUnit = GTransform::World2ScreenScale(centre, *camera);
        // Turns a share of the section's width from pixels into world units: 672 x 0.38 at 100
        // pixels a unit is about 2.55. A scale of 0 gives a radius of 0 instead of a division by
        // zero.
        const float rx = perUnit > 0 ? (c[2].x - c[0].x) * 0.38f / perUnit : 0;
        const float ry = perUnit > 0 ? (c[2].y - c[0].y) * 0.28f / perUnit : 0;
        const float t = Time::time();
        for (size_t i = 0; i < orbs.size(); ++i)
            if (orbs[i]) {
                // The orbs run at 0.9, 1.15 and 1.4 radians a second, starting 2.1 apart, about a
                // third of a turn.
                const float a = t * (0.9f + 0.25f * static_cast<float>(i)) + 2.1f * static_cast<float>(i);
                // Height follows twice the angle, so the path is a figure of eight; it is lowered
                // by a fifth of ry, which leaves room for the labels above the orbs.
                orbs[i]->SetPosition(
                    {centre.x + rx * std::cos(a), centre.y - ry * 0.2f + ry * std::sin(2 * a), 0});
            }
    }
    // The heads: downloaded first; two seconds later forgotten and loaded again, from the cache files.
    if (heads && frame_ == 120) {
        headRound_ = 1;
        heads->ClearAll();
        LoadHeads();
    }
    if (headStatus && heads)
        headStatus->SetText(
            Format("HeadTool: 下载 {0} 次 · 从缓存读回 {1} 个", heads->downloads(), fromCache));
    // The grid scrolls down by itself and starts again at the end.
    if (list && list->_container) {
        RectTransform& content = *list->_container;
        // The largest offset, with the last row at the view's bottom: 64 x 2500 - 300 = 159,700.
        const float end = kCellH * static_cast<float>(list->dataCountY()) - kViewH;
        Vector2 p = content.anchoredPosition();
        p.y = p.y + 9 > end ? 0 : p.y + 9;
        content.SetAnchoredPosition(p);
        if (listStatus)
            listStatus->SetText(
                Format("CircularList: {0} 项 · 24 个格子 · 第 {1} 行", kItems, list->FirstDataPos().y + 1));
    }
}

void UIFrameworkDemo::OnDestroy() {
    // Both pointers are null from here on, and Start and Update test them before use.
    heads.reset();
    ui.reset();
}

} // namespace app
