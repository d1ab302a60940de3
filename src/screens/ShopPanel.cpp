// The shop panel's layout: the upgrade card, the page toggle, the ball page and the score-effect page
// with their cells, and the cell prefabs.
#include <string>

#include "engine/core/Prefabs.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/FiireSphere.h"
#include "game/OrbitraGameMgr.h"
#include "engine/ui/UIBuild.h"
#include "game/scene/SceneArt.h"
#include "screens/PanelLook.h"
#include "screens/ScreenWidgets.h"
#include "screens/Panels.h"
#include "screens/UIOBSkin.h"
#include "screens/UIOBSkinItem.h"
#include "screens/UIScoreItem.h"
#include "screens/UIScoreShop.h"
#include "screens/UIUPGradeMax.h"

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using scene_art::Hex;
namespace ui = engine::ui_build;
namespace look = panel_look;

namespace {

// A cell is as wide as its square tile; the 64 units left below the tile hold the progress bar and
// the info line.
constexpr Vector2 kCell{136, 200};
constexpr float kTile = 136;

// One cell: the look on its tile, the way badge, the progress bar and the info line. Built inactive and
// shown once its fields are linked.
template <typename Cell> GameObject& MakeCell(Transform* parent, const char* name) {
    GameObject& root = ui::PrefabRoot(parent, name, kCell);
    // Eight units larger than the tile, so a rim of 4 shows on each side of an owned item. It is
    // created before the tile in order to lie behind it.
    GameObject& owned = ui::UIChild(root.transform(), "Back", {0.5f, 1}, {0, -kTile / 2}, {kTile + 8, kTile + 8});
    look::Picture(owned, Hex("#FFD34D", 0.22f), 22);
    // The marker picture serves as the test for whether the shop's pictures are there, because the
    // item's own look isn't known until the page sets `skinId`.
    GameObject& tile = ui::UIChild(root.transform(), "Skin", {0.5f, 1}, {0, -kTile / 2}, {kTile, kTile});
    // The cell's pictures carry their own tile; without them a plain tile stands in.
    engine::Image& skin = look::Picture(tile, look::Sprite("Shop/Marker") ? Color::white() : Hex("#2A3170"), 18);
    // The tile is the button's target graphic, so it has to receive the presses.
    skin.raycastTarget = true;
    GameObject& tick = ui::UIChild(tile.transform(), "Tick", {1, 1}, {-22, -22}, {40, 40});
    engine::Image& tickImage = look::Picture(tick, Color::white());
    // Offsets count down from the cell's top: the tile ends at 136, the bar is centred at 152 and
    // the info line at 180, inside the cell's height of 200.
    GameObject& bar = ui::UIChild(root.transform(), "Slider", {0.5f, 1}, {0, -kTile - 16}, {120, 16});
    engine::Image* fill = nullptr;
    engine::Slider& slider = look::Bar(bar, Hex("#0B0F24", 0.8f), fill);
    GameObject& info = ui::UIChild(root.transform(), "DownInfo", {0.5f, 1}, {0, -kTile - 44}, {kCell.x, 34});
    engine::Text& downInfo = ui::AddText(info, "", 26, Hex("#FFD34D"));

    auto& button = root.AddComponent<engine::Button>();
    button.pressScale = 0.94f;
    button.SetTargetGraphic(&skin);
    Cell& cell = root.AddComponent<Cell>();
    // The two cell classes name their button field differently. The choice is made at compile time
    // because an ordinary `if` would need both fields in both classes.
    if constexpr (std::is_same_v<Cell, UIOBSkinItem>)
        cell.skinBtn = button;
    else
        cell.selectBtn = button;
    cell.skin = skin;
    cell.tickImage = tickImage;
    cell.downInfo = downInfo;
    cell.slider = slider;
    // look::Bar hands the fill image back through its last argument; it is dereferenced without a
    // check, so Bar must set it.
    cell.sliderFill = *fill;
    cell.back = owned.ref();
    // The order follows ShopCell::WayIndex: a `getWay` of 1 picks the second entry, anything else
    // the first. Swapping a pair would put the gold badge on video items.
    cell.ticks = {look::Sprite("Shop/TickVideo"), look::Sprite("Shop/TickGold")};
    cell.upColor = {look::Sprite("Shop/BarVideo"), look::Sprite("Shop/BarGold")};
    // Comes last because ShopCell::Awake attaches its press listener only if the button is already
    // linked; an earlier activation would leave the cell deaf to presses.
    root.SetActive(true);
    return root;
}

// A page: its heading and the grid of cells, four to a row.
GameObject& MakePage(Transform& panel, const char* name, const char* heading, engine::Ref<Transform>& grid) {
    GameObject& page = ui::UIChild(panel, name, {0.5f, 1}, {0, -700}, {600, 560});
    GameObject& head = ui::UIChild(page.transform(), "Heading", {0.5f, 1}, {0, -24}, {600, 48});
    ui::AddText(head, heading, 32, Hex("#B8C0FF"));
    // The width is exactly four cells and three gaps: 4 * 136 + 3 * 16 = 592. Two rows need 2 *
    // 200 + 24 = 424 of the 440 units of height. Changing `kCell`, the spacing or the column count
    // means working these out again.
    GameObject& cells = ui::UIChild(page.transform(), "SkinGrid", {0.5f, 1}, {0, -290}, {592, 440});
    auto& layout = cells.AddComponent<engine::GridLayoutGroup>();
    layout.cellSize = kCell;
    layout.spacing = {16, 24};
    layout.constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
    layout.constraintCount = 4;
    // Handed back through the reference: the caller gives it to the page component, which creates
    // its cells under it.
    grid = cells.transform();
    return page;
}

// Reaches 8 units beyond the cell on each side. It starts out under the page and moves into the
// chosen cell when ShopPage::MoveSelectState gives it a new parent. The fallback without a picture
// is translucent, so the item stays visible beneath it.
GameObject& MakeMarker(Transform& parent) {
    GameObject& marker = ui::UIChild(parent, "SelectState", {0.5f, 0.5f}, {0, 0}, {kCell.x + 16, kCell.y + 16});
    if (auto frame = look::Sprite("Shop/Marker"))
        look::Picture(marker, Color::white(), 0, std::move(frame));
    else
        look::Picture(marker, Hex("#FFEB5E", 0.35f), 24);
    return marker;
}

// The upgrade card: the skill's name and level at the left, the price on the upgrade button at the right.
void MakeUpgrade(Transform& panel) {
    GameObject& card = ui::UIChild(panel, "UIUPGradeMax", {0.5f, 1}, {0, -215}, {592, 150});
    // Kept inactive until the widget has its texts and its button. The activation at the end takes
    // visible effect only once the shop's frame is opened, as that is inactive too.
    card.SetActive(false);
    look::Picture(card, Hex("#2A3170"), 22);
    GameObject& name = ui::UIChild(card.transform(), "Name", {0, 0.5f}, {170, 24}, {300, 48});
    ui::AddText(name, "Boost capacity", 32, Color::white(), engine::TextAnchor::MiddleLeft);
    GameObject& lv = ui::UIChild(card.transform(), "Level", {0, 0.5f}, {170, -28}, {300, 40});
    engine::Text& level = ui::AddText(lv, "Lv: 0", 28, Hex("#B8C0FF"), engine::TextAnchor::MiddleLeft);
    engine::Button& upgrade =
        screens::MakeButton(card.transform(), "Upgrade", {1, 0.5f}, {-130, 0}, {220, 96}, {});
    // Coin and price share the 220 wide button: the coin covers 24 to 68 and the price box 73 to
    // 203, measured from the left edge.
    GameObject& coin = ui::UIChild(upgrade.transform(), "Coin", {0, 0.5f}, {46, 0}, {44, 44});
    if (auto picture = look::Sprite("Shop/Coin"))
        look::Picture(coin, Color::white(), 0, std::move(picture));
    else
        look::Picture(coin, Hex("#FFD34D"), 22);
    GameObject& price = ui::UIChild(upgrade.transform(), "Gold", {0, 0.5f}, {138, 0}, {130, 60});
    engine::Text& gold = ui::AddText(price, "0", 36);

    // A pulse of 0.4 seconds: up to 1.06 in 0.18, then back in 0.22. It ends at exactly 1, so
    // playing it again doesn't make the card grow.
    auto& animator = card.AddComponent<engine::Animator>();
    animator.AddState("UpgradeAni", [](engine::Animator& a, engine::Sequence& s) {
        s.Append(engine::TransformTweens::DOScale(a.transform(), 1.06f, 0.18f).SetEase(engine::Ease::OutQuad))
            .Append(engine::TransformTweens::DOScale(a.transform(), 1.0f, 0.22f).SetEase(engine::Ease::InOutQuad));
    });
    auto& widget = card.AddComponent<UIUPGradeMax>();
    widget.level = level;
    widget.gold = gold;
    widget.upgrade = upgrade;
    card.SetActive(true);
}

} // namespace

// Must run before a page makes its cells, because ShopPage::MakeCells finds its cell prefab by
// name. Each registered function builds a fresh cell under the given parent.
void RegisterPanelPrefabs() {
    engine::Prefabs::Register(kSkinCellPrefab, [](Transform* parent) -> GameObject& {
        return MakeCell<UIOBSkinItem>(parent, "UIOBSkinItem");
    });
    engine::Prefabs::Register(kScoreCellPrefab, [](Transform* parent) -> GameObject& {
        return MakeCell<UIScoreItem>(parent, "UIScoreItem");
    });
    RegisterRankRowPrefab();
    RegisterFlagButtonPrefab();
}

// The frame is inactive while the pages and components are put together, so they are complete when
// the shop first opens. The vertical layout is fixed by hand: the card is centred at 215, the
// toggle at 345 and both pages at 700 below the panel's top, so a taller card or toggle means
// moving what lies below.
UIOBSkin& BuildShopPanel(Transform& canvas) {
    GameObject& panel = look::Frame(canvas, "UIShop", {656, 1000}, "Shop");
    GameObject& frame = panel.transform().parent()->gameObject();
    frame.SetActive(false);
    Transform& p = panel.transform();
    engine::Button& back = look::CloseButton(p);
    MakeUpgrade(p);
    engine::Button& toggle =
        screens::MakeButton(p, "ChangeShow", {0.5f, 1}, {0, -345}, {420, 88}, "Balls / Pickups",
                            screens::ButtonStyle::Secondary, 32);

    engine::Ref<Transform> ballGrid, scoreGrid;
    GameObject& sphereUI = MakePage(p, "SphereUI", "Ball skins", ballGrid);
    GameObject& scoreUI = MakePage(p, "ScoreUI", "Pickup looks", scoreGrid);
    // Both pages occupy the same place, so only the ball page starts out active. Being inactive
    // also lets the score page's component get its links before it wakes.
    scoreUI.SetActive(false);
    auto& scoreShop = scoreUI.AddComponent<UIScoreShop>();
    scoreShop.copyItem = kScoreCellPrefab;
    scoreShop.skinGrid = scoreGrid;
    // Each page has its own marker, since the ball choice and the score-effect choice are
    // separate.
    scoreShop.selectState = MakeMarker(scoreUI.transform()).transform();

    auto& shop = frame.AddComponent<UIOBSkin>();
    shop.back = back;
    shop.changeShow = toggle;
    shop.sphereUI = sphereUI.ref();
    shop.scoreUI = scoreUI.ref();
    shop.copyItem = kSkinCellPrefab;
    shop.skinGrid = ballGrid;
    shop.selectState = MakeMarker(sphereUI.transform()).transform();
    // With no manager or no fire sphere in the scene, `fllowSphere` is left unset and the shop is
    // still built.
    if (auto* mgr = engine::FindObjectOfType<OrbitraGameMgr>(); mgr && mgr->fireSphere)
        shop.fllowSphere = mgr->fireSphere->fllowSphere;
    return shop;
}
