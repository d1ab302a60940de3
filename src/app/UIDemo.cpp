/*
 * Builds a page of UI widgets as one tree under a root canvas and, unless script is off, feeds it
 * a fixed sequence of input by frame number. RegisterScene hands Build to the scene manager; Build
 * makes the objects from top to bottom and stores the ones of interest in the demo component's
 * Refs. Listeners capture that component or a widget by reference and test the Refs that are
 * filled in later. Update then turns the countdown ring and queues the scripted tap, text and drag
 * in the InputSystem.
 */
#include "app/UIDemo.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIBuild.h"
#include "game/scene/SceneArt.h"

namespace app {

using namespace engine;
using namespace engine::ui_build;

namespace {

// The palette of the game's screens.
Color Hex(const char* html) {
    Color c;
    Color::TryParseHtml(html, c);
    return c;
}
const Color kBackground = Hex("#141B3A");
// The fourth pair is the alpha: EB is 235 of 255, so the background shows through a little.
const Color kPanel = Hex("#1C2146EB");
const Color kPrimary = Hex("#FF7A3C");
const Color kSecondary = Hex("#3A4180");
const Color kGold = Hex("#FFD34D");
const Color kSecondaryText = Hex("#B8C0FF");

// A white ring (tinted by the picture's colour): the countdown ring's picture.
std::shared_ptr<Sprite> RingSprite() {
    // The picture's side; the ring reaches from radius 48 to radius 64, its edge.
    const int n = 128;
    // White and opaque to begin with; the loop writes the alpha alone, so the tint decides the
    // colour.
    std::vector<uint8_t> px(static_cast<size_t>(n * n * 4), 255);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = x + 0.5f - n / 2.0f, dy = y + 0.5f - n / 2.0f;
            const float d = std::sqrt(dx * dx + dy * dy);
            // Two ramps one pixel wide soften the edges. At d = 56 both are 1 and the pixel is
            // opaque; at d = 48.5 inner is 0.5 and the alpha is 127; in a corner, d about 90,
            // outer is 0.
            const float outer = std::clamp(n / 2.0f - d, 0.0f, 1.0f),
                        inner = std::clamp(d - (n / 2.0f - 16), 0.0f, 1.0f);
            px[static_cast<size_t>((y * n + x) * 4 + 3)] = static_cast<uint8_t>(outer * inner * 255);
        }
    return Sprite::Create(std::make_shared<Texture>("demo ring", n, n, std::move(px)));
}

} // namespace

void UIDemo::RegisterScene() {
    SceneManager::RegisterScene(std::string(kScene), [](Scene&) { Build(); });
}

UIDemo& UIDemo::Build() {
    GameObject& root = GameObject::CreateUI("Canvas");
    root.AddComponent<CanvasScaler>();
    root.AddComponent<Canvas>();
    UIDemo& demo = root.AddComponent<UIDemo>();
    Transform* canvas = &root.transform();

    Image& background = root.AddComponent<Image>();
    background.SetColor(kBackground);
    GameObject& page = GameObject::CreateUI("Page");
    Stretch(page, canvas);
    Transform* p = &page.transform();

    {
        GameObject& title = GameObject::CreateUI("Title");
        Place(title, p, 32, 40, 656, 72);
        Text& t = title.AddComponent<Text>();
        t.SetText("Tetherorb 界面 Widgets");
        t.SetFontSize(56);
        t.SetAlignment(TextAnchor::MiddleCenter);
    }

    // Buttons in a horizontal layout.
    GameObject& row = GameObject::CreateUI("Buttons");
    Place(row, p, 32, 132, 656, 96);
    // The group positions the buttons, hence the zero positions below. 260 + 180 + 180 and two
    // gaps of 16 make 652, which fits the row's 656.
    auto& h = row.AddComponent<HorizontalLayoutGroup>();
    h.spacing = 16;
    h.childAlignment = TextAnchor::MiddleCenter;
    demo.play = &MakeButton(&row.transform(), "Play", "开始 Play", 0, 0, 260, 96, kPrimary);
    demo.shop = &MakeButton(&row.transform(), "Shop", "Shop", 0, 0, 180, 96, kSecondary);
    Button& off = MakeButton(&row.transform(), "Disabled", "停用", 0, 0, 180, 96, kPrimary);
    off.SetInteractable(false);
    // MakeButton must have put an Image on the button's object here.
    off.GetComponent<Image>()->SetMaterial(UIMaterial::Grey);
    demo.disabled = &off;
    // The coin's animator is made further down, so it is looked up through the Ref at the press,
    // not here.
    demo.play->onClick.Add([&demo] {
        ++demo.clicks;
        if (demo.coin) demo.coin->Play("Pop");
    });
    demo.shop->onClick.Add([&demo] { ++demo.clicks; });

    Image& panel = Box(p, "Panel", 24, 248, 672, 984, kPanel, 24);
    panel.gameObject().AddComponent<RectMask2D>();
    Transform* q = &panel.transform();

    // Toggle and slider.
    {
        Image& box = Box(q, "Sound", 24, 24, 88, 88, kSecondary, 16);
        Toggle& toggle = box.gameObject().AddComponent<Toggle>();
        Image& check = Box(&box.transform(), "Check", 20, 20, 48, 48, kGold, 10);
        // The check lies over the box; without this it could take the press meant for the toggle
        // beneath it.
        check.raycastTarget = false;
        toggle.SetGraphic(&check);
        toggle.SetIsOn(true, false);
        GameObject& caption = GameObject::CreateUI("SoundLabel");
        Place(caption, q, 124, 24, 140, 88);
        Text& t = caption.AddComponent<Text>();
        t.SetText("声音");
        t.SetFontSize(32);
        t.SetAlignment(TextAnchor::MiddleLeft);
        demo.sound = &toggle;

        Image& track = Box(q, "Volume", 280, 52, 360, 32, kSecondary, 16);
        Slider& slider = track.gameObject().AddComponent<Slider>();
        Image& fill = Box(&track.transform(), "Fill", 0, 0, 0, 0, kPrimary, 16);
        fill.raycastTarget = false;
        fill.rectTransform().SetPivot({0.5f, 0.5f});
        fill.rectTransform().SetSizeDelta({0, 0});
        fill.rectTransform().SetAnchoredPosition({0, 0});
        // The slider stretches its handle over the track's height: 16 more makes a 48 x 48 round knob.
        Image& knob = Box(&track.transform(), "Handle", 0, 0, 48, 48, Color::white(), 24);
        knob.rectTransform().SetPivot({0.5f, 0.5f});
        knob.rectTransform().SetAnchoredPosition({0, 0});
        knob.rectTransform().SetSizeDelta({48, 16});
        slider.SetFillRect(&fill.rectTransform());
        slider.SetHandleRect(&knob.rectTransform());
        slider.SetRange(0, 100);
        slider.SetWholeNumbers(true);
        slider.SetValue(65, false);
        GameObject& value = GameObject::CreateUI("VolumeValue");
        Place(value, q, 280, 12, 360, 36);
        Text& vt = value.AddComponent<Text>();
        vt.SetFontSize(24);
        vt.SetColor(kSecondaryText);
        vt.SetAlignment(TextAnchor::UpperRight);
        // Written by hand, since the listener that keeps the label up to date is added after the
        // value was set.
        vt.SetText("音量 65");
        demo.volumeLabel = &vt;
        slider.onValueChanged.Add([&vt](float v) { vt.SetText(Format("音量 {0}", static_cast<int>(v))); });
        demo.volume = &slider;
    }

    // Input field.
    {
        Image& field = Box(q, "Name", 24, 136, 624, 88, Hex("#0F1430"), 16);
        field.gameObject().AddComponent<RectMask2D>();
        InputField& input = field.gameObject().AddComponent<InputField>();
        GameObject& textObject = GameObject::CreateUI("Text");
        RectTransform& rt = Stretch(textObject, &field.transform());
        // Under stretched anchors the size delta is added to the parent's width: 624 - 40 leaves
        // 584 for the text, and the mask cuts longer lines at the field.
        rt.SetSizeDelta({-40, 0});
        Text& text = textObject.AddComponent<Text>();
        text.SetFontSize(36);
        text.SetAlignment(TextAnchor::MiddleLeft);
        Text& hint = Label(&field.transform(), "Placeholder", "输入昵称（最多 6 个字）", 32,
                           TextAnchor::MiddleLeft, Color{0.72f, 0.75f, 1.0f, 0.6f});
        hint.rectTransform().SetSizeDelta({-40, 0});
        input.SetTextComponent(&text);
        input.SetPlaceholder(&hint);
        // The scripted input, 玩家Ab, has four characters and so stays under the limit.
        input.SetCharacterLimit(6);
        input.caretColor = kGold;
        // status is made at the end of Build; the test covers an edit that ends while there is
        // none.
        input.onEndEdit.Add([&demo](const std::string& s) {
            if (demo.status) demo.status->SetText("昵称: <color=#FFD34DFF>" + s + "</color>");
        });
        demo.name = &input;
    }

    // Pictures with fills.
    {
        auto coin = scene_art::CoinSprite();
        Image& track = Box(q, "RingTrack", 24, 248, 140, 140, kSecondary);
        track.SetSprite(RingSprite());
        // Ring and track share one rectangle and one sprite: as Update shrinks the gold fill, the
        // track shows in its place.
        Image& ring = Box(q, "Ring", 24, 248, 140, 140, kGold);
        ring.SetSprite(track.sprite());
        ring.SetType(Image::Type::Filled);
        ring.SetFillMethod(Image::FillMethod::Radial360);
        ring.SetFillOrigin(Image::Top360);
        demo.ring = &ring;
        Image& half = Box(q, "Half", 188, 248, 140, 70, Hex("#6FE3FF"));
        half.SetType(Image::Type::Filled);
        half.SetFillMethod(Image::FillMethod::Radial180);
        half.SetFillOrigin(Image::Bottom360);
        half.SetFillAmount(0.7f);
        demo.half = &half;
        Image& corner = Box(q, "Corner", 188, 330, 58, 58, Hex("#FF5E3A"));
        corner.SetType(Image::Type::Filled);
        corner.SetFillMethod(Image::FillMethod::Radial90);
        corner.SetFillOrigin(Image::BottomLeft);
        corner.SetFillAmount(0.6f);
        demo.corner = &corner;
        Image& grey = Box(q, "GreyCoin", 270, 330, 58, 58, Color::white());
        grey.SetSprite(coin);
        grey.SetMaterial(UIMaterial::Grey);
        Image& bar = Box(q, "Bar", 352, 248, 296, 28, kPrimary);
        bar.SetType(Image::Type::Filled);
        bar.SetFillMethod(Image::FillMethod::Horizontal);
        bar.SetFillAmount(0.75f);
        demo.bar = &bar;
        Image& column = Box(q, "Column", 352, 292, 28, 96, Hex("#7CFF9B"));
        column.SetType(Image::Type::Filled);
        column.SetFillMethod(Image::FillMethod::Vertical);
        column.SetFillAmount(0.5f);
        demo.column = &column;
        // The coin at its native size, with an animator of two states.
        Image& c = Box(q, "Coin", 404, 300, 10, 10, Color::white());
        c.SetSprite(coin);
        c.SetNativeSize();
        // A centred pivot lets the pop grow the coin evenly about its middle. The position now
        // names that middle: 436 across and 332 down, where down is negative y.
        c.rectTransform().SetPivot({0.5f, 0.5f});
        c.rectTransform().SetAnchoredPosition({436, -332});
        Animator& animator = c.gameObject().AddComponent<Animator>();
        // The bob loops for ever in one sequence, so a steady page makes no new tweens.
        const float restY = c.transform().localPosition().y;
        animator.AddState("Bob", [restY](Animator& a, Sequence& s) {
            // A pop can interrupt the bob in mid-swing. Without this reset, a bob resumed at restY
            // + 5 would swing between there and restY + 8 instead of the full 8 units.
            a.transform().SetLocalPosition({a.transform().localPosition().x, restY, 0});
            s.Append(TransformTweens::DOLocalMoveY(a.transform(), restY + 8, 0.6f).SetEase(Ease::InOutSine))
                .SetLoops(-1, LoopType::Yoyo);
        });
        // Both scales are absolute, so a press in the middle of a pop still ends at 1.0. The state
        // lasts 0.12 + 0.07 = 0.19 seconds.
        animator.AddState("Pop", [](Animator& a, Sequence& s) {
            s.Append(TransformTweens::DOScale(a.transform(), 1.3f, 0.12f))
                .Append(TransformTweens::DOScale(a.transform(), 1.0f, 0.07f));
        });
        // Bob loops without end and so does not finish by itself; Pop does, and hands the coin
        // back to Bob.
        animator.stateFinished.Add([&animator](const std::string& state) {
            if (state == "Pop") animator.Play("Bob");
        });
        animator.Play("Bob");
        demo.coin = &animator;
        GameObject& amount = GameObject::CreateUI("Gold");
        Place(amount, q, 480, 300, 168, 64);
        Text& gold = amount.AddComponent<Text>();
        gold.SetText("x100");
        gold.SetFontSize(40);
        gold.SetColor(kGold);
        gold.SetAlignment(TextAnchor::MiddleLeft);
    }

    // Markup, outline and best fit.
    {
        GameObject& rich = GameObject::CreateUI("Rich");
        Place(rich, q, 24, 408, 400, 120);
        Text& t = rich.AddComponent<Text>();
        t.SetFontSize(28);
        // The sample nests one colour inside another and ends with a tag that has a two-digit
        // colour and no closing tag: its text, 未闭合, says so, and it should stay unclosed.
        t.SetText("<color=#FFEB5EFF>第一名 Ann</color> 与 <color=#FFFEE1FF>其他玩家</color> "
                  "<color=#6FE3FF>嵌套 <color=#FF5E3AFF>red</color> 蓝</color> <color=#12>未闭合");
        GameObject& s = GameObject::CreateUI("Score");
        Place(s, q, 424, 400, 224, 104);
        Text& st = s.AddComponent<Text>();
        st.SetText("8848");
        st.SetFontSize(96);
        st.SetAlignment(TextAnchor::MiddleRight);
        st.SetOutline(Hex("#0B0F24"), 3);
        demo.score = &st;
        Image& fitBox = Box(q, "FitBox", 424, 508, 224, 40, Hex("#0F1430"), 8);
        Text& fit = Label(&fitBox.transform(), "BestFit", "自动缩放 best fit", 40, TextAnchor::MiddleCenter,
                          kSecondaryText);
        fit.SetBestFit(true, 10, 40);
        // With wrapping off the text stays on one line, so best fit has to shrink it to the box's
        // width of 224.
        fit.SetWrap(false);
    }

    // A scrolling leaderboard: the panel's mask and the viewport's nest.
    {
        Image& view = Box(q, "Leaderboard", 24, 560, 400, 300, Hex("#151A3C"), 16);
        view.gameObject().AddComponent<RectMask2D>();
        ScrollRect& scroll = view.gameObject().AddComponent<ScrollRect>();
        scroll.horizontal = false;
        GameObject& content = GameObject::CreateUI("Content");
        RectTransform& crt = *content.rectTransform();
        crt.SetParent(&view.transform(), false);
        // Anchored to the viewport's top edge with the pivot at the top, the content takes the
        // viewport's width and grows downwards, so row 1 is in view at first.
        crt.SetAnchors({0, 1}, {1, 1});
        crt.SetPivot({0.5f, 1});
        crt.SetSizeDelta({0, 0});
        crt.SetAnchoredPosition({0, 0});
        auto& column = content.AddComponent<VerticalLayoutGroup>();
        column.spacing = 6;
        column.padding = {8, 8, 8, 8};
        column.childControlWidth = true;
        column.childForceExpandWidth = true;
        // The fitter derives the height from the rows: 20 x 56, 19 gaps of 6 and 16 of padding
        // make 1250, against 300 in view. Without it the content would keep height 0 and there
        // would be nothing to scroll.
        content.AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::FitMode::PreferredSize;
        scroll.SetContent(&crt);
        // Row 3 stands out by fill and text colour; its values come out as 3, 玩家21 and 889.00
        // (1000 - 3 * 37).
        for (int i = 1; i <= 20; ++i) {
            Image& rowImage =
                Box(&content.transform(), "Row", 0, 0, 384, 56, i == 3 ? Hex("#2A3170") : kSecondary, 12);
            const char* colour = i == 3 ? "#FFEB5EFF" : "#FFFEE1FF";
            Text& rowText =
                Label(&rowImage.transform(), "Entry",
                      Format("<color={0}>{1}   玩家{2}   {3}.00</color>", colour, i, i * 7, 1000 - i * 37),
                      28, TextAnchor::MiddleLeft);
            rowText.rectTransform().SetSizeDelta({-24, 0});
        }
        demo.list = &scroll;
    }

    // Flags in a grid, and a group faded to half with presses passing through it.
    {
        // Three rows of 42 with 12 between them and 12 around: 174 high.
        Image& grid = Box(q, "Flags", 440, 560, 208, 174, Hex("#151A3C"), 16);
        auto& g = grid.gameObject().AddComponent<GridLayoutGroup>();
        g.cellSize = {56, 42};
        g.spacing = {12, 12};
        g.padding = {12, 12, 12, 12};
        g.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
        g.constraintCount = 3;
        const char* colours[] = {"#DE2910", "#FFFFFF", "#0052B4", "#FFCE00", "#009B3A",
                                 "#D80027", "#6DA9D2", "#F0F0F0", "#FF9933"};
        for (const char* c : colours)
            Box(&grid.transform(), "Flag", 0, 0, 56, 42, Hex(c), 4);
        Image& ghost = Box(q, "Group", 440, 750, 208, 110, kPrimary, 24);
        CanvasGroup& group = ghost.gameObject().AddComponent<CanvasGroup>();
        group.alpha = 0.5f;
        group.blocksRaycasts = false;
        Label(&ghost.transform(), "GroupLabel", "半透明组", 32, TextAnchor::MiddleCenter);
        demo.fading = &group;
    }

    GameObject& statusObject = GameObject::CreateUI("Status");
    Place(statusObject, q, 24, 884, 624, 72);
    Text& status = statusObject.AddComponent<Text>();
    status.SetFontSize(28);
    status.SetColor(kSecondaryText);
    status.SetAlignment(TextAnchor::MiddleCenter);
    status.SetText("点按钮、拖列表、输入名字");
    demo.status = &status;
    return demo;
}

void UIDemo::Update() {
    ++frame_;
    // A five-second countdown ring, as on the death screen.
    if (ring) ring->SetFillAmount(1.0f - std::fmod(Time::time(), 5.0f) / 5.0f);
    if (!script) return;
    auto* input = gameObject().engine().FindSystem<InputSystem>();
    if (!input || !name) return;
    // Tap the name field and type into it; then drag the leaderboard up a little.
    Vector3 c[4];
    // The steps hang on exact frame numbers, so each plays once.
    if (frame_ == 10) {
        name->gameObject().rectTransform()->GetWorldCorners(c);
        const Vector2 at{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
        // Down and up in one frame make a tap, which gives the field the focus that the text four
        // frames later needs.
        input->QueuePointerDown(at);
        input->QueuePointerUp(at);
    } else if (frame_ == 14) {
        input->QueueText("玩家Ab");
    } else if (frame_ >= 20 && frame_ <= 30 && list) {
        // One step a frame, as a finger gives them; steps of 24 page units, so every screen size shows
        // the list at the same place.
        list->gameObject().rectTransform()->GetWorldCorners(c);
        // Pointer positions are in pixels; the canvas's scale turns page units into them. This
        // component sits on the canvas object, so GetComponent finds it.
        const float unit = GetComponent<Canvas>() ? GetComponent<Canvas>()->scaleFactor() : 1.0f;
        const Vector2 at{(c[0].x + c[2].x) / 2, c[0].y + 40 * unit};
        // The start is taken once and kept, so later steps are measured from one fixed point; it
        // must be stored before now is computed from it.
        if (frame_ == 20) dragFrom_ = at;
        // Frame 20 gives an offset of 0, frame 25 one of 120 units and frame 30, where the finger
        // lifts, 240.
        const Vector2 now = dragFrom_ + Vector2{0, 24.0f * unit * static_cast<float>(frame_ - 20)};
        if (frame_ == 20)
            input->QueuePointerDown(now);
        else if (frame_ < 30)
            input->QueuePointerMove(now);
        else
            input->QueuePointerUp(now);
    }
}

} // namespace app
