/*
 * Builds the map tool's scene when the scene manager loads it, from content held by the registered
 * callback. The tool component is created first, because the panel and status builders store their
 * widgets in it or subscribe to it. Control then runs both ways: buttons call the tool's commands,
 * and the tool's changed event refreshes the status texts. Both directions go through Refs that
 * are tested before use, so a callback that outlives its target does nothing.
 */
#include "game/maptool/MapToolScene.h"

#include "engine/core/Application.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"
#include "game/maptool/MapConfigEdit.h"
#include "game/maptool/PillItem.h"
#include "game/maptool/PillarNumbers.h"
#include "game/scene/SceneArt.h"

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Text;
using engine::TextAnchor;
using engine::Transform;
using engine::ui_build::Box;
using engine::ui_build::Label;
using engine::ui_build::MakeButton;
using scene_art::Hex;

namespace {

constexpr float kViewWidth = 30.0f; // world units across: twenty pillars
// Canvas units: the status strip fills 0 to 132 and the panel stands on it, from 132 to 810.
constexpr float kPanelHeight = 678.0f, kStatusHeight = 132.0f;
// The camera's resting place: the middle of the gaps (y = 0) shows above the panel.
constexpr float kViewDrop = 12.5f;

// A rectangle along the bottom of its parent, as wide as it, `bottom` above its lower edge.
RectTransform& AlongBottom(GameObject& o, Transform* parent, float bottom, float height) {
    RectTransform& rt = *o.rectTransform();
    rt.SetParent(parent, false);
    // The anchors span the parent's full width, so the zero width in the size delta below means
    // exactly as wide as the parent. The pivot in the lower left corner makes the anchored
    // position the distance of the lower edge.
    rt.SetAnchors({0, 0}, {1, 0});
    rt.SetPivot({0, 0});
    rt.SetSizeDelta({0, height});
    rt.SetAnchoredPosition({0, bottom});
    return rt;
}

// Builds a caption with its input box and returns the field for the tool to keep. The box starts
// 30 below the caption's y and is 88 high, so a field takes 118; the panel's rows are 126 apart,
// which leaves 8 between them.
engine::InputField& Field(Transform* panel, const char* name, const char* caption, float x, float y) {
    Label(&Box(panel, (std::string(name) + "Caption").c_str(), x, y, 324, 28, Color{0, 0, 0, 0}).transform(),
          "Text", caption, 24, TextAnchor::MiddleLeft, Hex("#B8C0FF"));
    engine::Image& box = Box(panel, name, x, y + 30, 324, 88, Hex("#0F1430"), 16);
    // Clips text that runs past the box.
    box.gameObject().AddComponent<engine::RectMask2D>();
    auto& field = box.gameObject().AddComponent<engine::InputField>();
    Text& text = Label(&box.transform(), "Text", "", 36, TextAnchor::MiddleLeft);
    // Keeps the text 32 narrower than its box, 292 of 324, so it does not touch the rounded
    // border.
    text.rectTransform().SetSizeDelta({-32, 0});
    field.SetTextComponent(&text);
    // Long enough for every int: the longest, -2147483648, has 11 characters.
    field.SetCharacterLimit(12);
    field.caretColor = Hex("#FFD34D");
    return field;
}

void BuildPanel(MapConfigEdit& tool, Transform* canvas) {
    GameObject& panelObject = GameObject::CreateUI("EditPanel");
    RectTransform& panel = AlongBottom(panelObject, canvas, kStatusHeight, kPanelHeight);
    auto& face = panelObject.AddComponent<engine::Image>();
    face.SetColor(Hex("#1C2146", 0.92f));
    face.SetCornerRadius(24);
    Transform* p = &panel;
    Label(&Box(p, "Title", 24, 16, 672, 48, Color{0, 0, 0, 0}).transform(), "Text", "调节面板 Map groups", 40,
          TextAnchor::MiddleLeft);
    // These assignments are how the tool gets its fields. The captions name the key that reads
    // each one, so a change of key or meaning in the tool has to be repeated here.
    tool.pillY = Field(p, "pillY", "pillY  C: 新柱的高度", 24, 72);
    tool.gropId = Field(p, "gropId", "gropId  Q: 保存的组号", 372, 72);
    tool.preview = Field(p, "preview", "preview  P: 预览的组号", 24, 198);
    tool.removeData = Field(p, "removeData", "removeData  L: 列表位置", 372, 198);
    tool.pilltemsIP = Field(p, "pilltemsIP", "pilltemsIP  Z: 删除的柱号", 24, 324);
    tool.interval = Field(p, "interval", "interval", 372, 324);
    const Color button = Hex("#3A4180");
    const float w = 324, gap = 24;
    struct Command {
        const char* name;
        void (MapConfigEdit::*run)();
    };
    // Member function pointers let one loop build all the buttons; the name serves as both the
    // object's name and its label.
    const Command commands[] = {{"GameVive", &MapConfigEdit::GameVive},
                                {"GamePreView", &MapConfigEdit::GamePreView},
                                {"SetGropAsIndex", &MapConfigEdit::SetGropAsIndex},
                                {"ChangeDataOrder", &MapConfigEdit::ChangeDataOrder}};
    int k = 0;
    for (const Command& c : commands) {
        // Fills two columns row by row: k = 3 gives column 1 and row 1, so x = 24 + 348 = 372 and
        // y = 462 + 104 = 566. That button ends at 654, inside the panel's 678; a third row would
        // not fit.
        const float x = 24 + static_cast<float>(k % 2) * (w + gap), y = 462 + static_cast<float>(k / 2) * 104;
        ++k;
        engine::Button& b = MakeButton(p, c.name, c.name, x, y, w, 88, button, 32);
        engine::Ref<MapConfigEdit> ref(&tool);
        // run is copied into the callback because the commands array is gone by the time a button
        // is pressed.
        b.onClick.Add([ref, run = c.run] {
            if (MapConfigEdit* t = ref.Get()) (t->*run)();
        });
    }
    tool.editPanel = panel;
}

// The bottom line: the pillars of each difficulty as the game will count them, and the last command's
// outcome.
void BuildStatus(MapConfigEdit& tool, Transform* canvas) {
    // Both texts start empty and are filled only by the changed handler below, so a command that
    // alters the status must raise that event for its outcome to show.
    GameObject& strip = GameObject::CreateUI("Status");
    AlongBottom(strip, canvas, 0, kStatusHeight);
    strip.AddComponent<engine::Image>().SetColor(Hex("#0F1430", 0.94f));
    GameObject& totalsObject = GameObject::CreateUI("Totals");
    engine::ui_build::Place(totalsObject, &strip.transform(), 24, 12, 672, 40);
    Text& totals = totalsObject.AddComponent<Text>();
    totals.SetFontSize(28);
    totals.SetColor(Hex("#FFD34D"));
    GameObject& lineObject = GameObject::CreateUI("Line");
    engine::ui_build::Place(lineObject, &strip.transform(), 24, 56, 672, 68);
    Text& line = lineObject.AddComponent<Text>();
    line.SetFontSize(22);
    line.SetWrap(true);
    // Messages appear literally, even when they contain something that looks like a markup tag.
    line.SetRichText(false);
    line.SetColor(Hex("#B8C0FF"));
    line.SetAlignment(TextAnchor::UpperLeft);
    engine::Ref<MapConfigEdit> ref(&tool);
    engine::Ref<Text> totalsRef(&totals), lineRef(&line);
    // The handler belongs to the tool's event while the texts belong to the canvas, so either side
    // can be destroyed first; all three references are checked.
    tool.changed.Add([ref, totalsRef, lineRef] {
        const MapConfigEdit* t = ref.Get();
        if (!t || !totalsRef || !lineRef) return;
        // Counted afresh from the map data at each event, so no separate total has to be kept in
        // step with edits.
        const MapData::PillarCounts c = t->mapData.Totals();
        totalsRef->SetText(engine::Format("每难度柱数 {0} · {1} · {2} · {3} · {4} · {5}   {6} 组{7}", c[0], c[1], c[2],
                                          c[3], c[4], c[5], t->mapData.mapGropData.size(),
                                          t->modified ? "  (未保存)" : ""));
        lineRef->SetText(t->status);
    });
}

void BuildMapTool(const MapToolContent& content) {
    GameObject& rig = GameObject::Create("CameraRig");
    // The drop is applied to the rig rather than to the camera, which leaves the camera's own
    // local position free of that offset.
    rig.transform().SetPosition({0, -kViewDrop, 0});
    GameObject& cameraObject = scene_art::Child(rig.transform(), "Main Camera");
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.SetBackgroundColor(Hex("#141B3A"));
    // The casts avoid integer division, which would turn 720 / 1280 into 0. Without a screen
    // height the portrait ratio 9:16 stands in, so nothing is divided by zero.
    const float aspect = engine::Screen::height() > 0
                             ? static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height())
                             : 0.5625f;
    // The orthographic size is half the view's height, so half the width is divided by the aspect:
    // 15 / 0.5625 is about 26.7, a view some 53.3 units high. The width stays 30 on every screen
    // shape.
    camera.SetOrthographicSize(kViewWidth / 2 / aspect);

    // The row starts at the left edge of the view.
    GameObject& toolObject = GameObject::Create("MapConfigEdit");
    // With the view's edge at -15 this is x = -13.5, one default pillar interval inside it.
    toolObject.transform().SetPosition({-kViewWidth / 2 + 1.5f, 0, 0});
    auto& tool = toolObject.AddComponent<MapConfigEdit>();
    tool.pillarItem = PillItem::kPrefab;
    // The content is const and shared between loads; the tool edits its own copy.
    tool.mapData = content.map;
    tool.mapFile = content.file;
    tool.mainCamrea = cameraObject.ref();

    GameObject& canvasObject = GameObject::CreateUI("Canvas");
    canvasObject.AddComponent<engine::CanvasScaler>();
    canvasObject.AddComponent<engine::Canvas>();
    Transform* canvas = &canvasObject.transform();
    GameObject& help = GameObject::CreateUI("Help");
    engine::ui_build::Place(help, canvas, 10, 10, 200, 150);
    Text& helpText = help.AddComponent<Text>();
    helpText.SetText(kMapToolHelp);
    helpText.SetFontSize(30);
    helpText.SetColor(Color::white());
    helpText.SetAlignment(TextAnchor::UpperLeft);
    helpText.SetWrap(false); // a command a line, wider than its box as it always was
    helpText.SetOutline(Hex("#0F1430"), 2); // readable over the blocks without a background
    BuildPanel(tool, canvas);
    BuildStatus(tool, canvas);
    // Added last, once the tool, camera and canvas it is given all exist.
    auto& numbers = canvasObject.AddComponent<PillarNumbers>();
    numbers.tool = engine::Ref<MapConfigEdit>(&tool);
    numbers.camera = engine::Ref<engine::Camera>(&camera);
    numbers.canvas = engine::Ref<engine::Canvas>(canvasObject.GetComponent<engine::Canvas>());
}

} // namespace

// The prefab is registered along with the scene because the tool refers to its pillars by prefab
// name. The callback's shared pointer keeps the content alive for later loads.
void RegisterMapToolScene(std::shared_ptr<const MapToolContent> content) {
    PillItem::RegisterPrefab();
    engine::SceneManager::RegisterScene(std::string(kMapToolScene),
                                        [content](engine::Scene&) { BuildMapTool(*content); });
}
