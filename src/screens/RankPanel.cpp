// The leaderboard panel's layout: a scrolling column of rows, the notice for an empty board, the player's
// own row under the list, and the row prefab.
#include <string>

#include "engine/core/Prefabs.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"
#include "game/scene/SceneArt.h"
#include "screens/PanelLook.h"
#include "screens/ScreenWidgets.h"
#include "screens/Panels.h"
#include "screens/UIRank.h"
#include "screens/UIRankItem.h"

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using scene_art::Hex;
namespace ui = engine::ui_build;
namespace look = panel_look;

namespace {

// The width is the list's 616 less the column's padding of 12 on either side.
constexpr Vector2 kRow{592, 96};

// One row, on a rounded band of this colour: place (medal or number), flag, name, score.
UIRankItem& MakeRow(Transform* parent, const char* name, Color band, Vector2 size) {
    GameObject& root = ui::PrefabRoot(parent, name, size);
    look::Picture(root, band, 20);
    // The medal and the place number share one spot, 52 from the left edge. The row starts with
    // the medal hidden and the number empty, so neither shows until the row is filled in.
    GameObject& medal = ui::UIChild(root.transform(), "RankImage", {0, 0.5f}, {52, 0}, {64, 64});
    engine::Image& rankImage = look::Picture(medal, Color::white());
    rankImage.SetPreserveAspect(true);
    medal.SetActive(false);
    GameObject& place = ui::UIChild(root.transform(), "Rank", {0, 0.5f}, {52, 0}, {84, 60});
    engine::Text& rank = ui::AddText(place, "", 34);
    GameObject& flag = ui::UIChild(root.transform(), "NationalFlag", {0, 0.5f}, {136, 0}, {64, 48});
    engine::Image& nationalFlag = look::Picture(flag, Color::white(), 4);
    GameObject& nick = ui::UIChild(root.transform(), "Name", {0, 0.5f}, {296, 0}, {220, 56});
    engine::Text& nickName = ui::AddText(nick, "", 32, Color::white(), engine::TextAnchor::MiddleLeft);
    GameObject& score = ui::UIChild(root.transform(), "Score", {1, 0.5f}, {-100, 0}, {170, 56});
    engine::Text& points = ui::AddText(score, "", 32, Color::white(), engine::TextAnchor::MiddleRight);

    auto& item = root.AddComponent<UIRankItem>();
    item._name = nickName;
    item._score = points;
    item._rank = rank;
    item.rankImage = rankImage;
    item.nationalFlag = nationalFlag;
    // Index 0 holds the medal of the first place. The pictures are looked up while the row is
    // built, so a row built without the scene's pictures gets three nulls.
    item.rankSprite = {look::Sprite("Medal/1"), look::Sprite("Medal/2"), look::Sprite("Medal/3")};
    root.SetActive(true);
    return item;
}

} // namespace

void RegisterRankRowPrefab() {
    engine::Prefabs::Register(kRankRowPrefab, [](Transform* parent) -> GameObject& {
        return MakeRow(parent, "UIRankItem", Hex("#2A3170", 0.9f), kRow).gameObject();
    });
}

UIRank& BuildRankPanel(Transform& canvas) {
    GameObject& panel = look::Frame(canvas, "RankUI", {656, 1080}, "Leaderboard");
    // Frame hands back the inner panel, but the object to show and hide is its parent, which
    // carries the dim and the opening animation. It is hidden at once, so UIRank, added to it at
    // the end, has all its references before the panel is first shown.
    GameObject& frame = panel.transform().parent()->gameObject();
    frame.SetActive(false);
    Transform& p = panel.transform();
    engine::Button& close = look::CloseButton(p);

    GameObject& view = ui::UIChild(p, "List", {0.5f, 1}, {0, -505}, {616, 690});
    look::Picture(view, Hex("#151A3C", 0.9f), 18);
    view.AddComponent<engine::RectMask2D>();
    auto& scroll = view.AddComponent<engine::ScrollRect>();
    scroll.horizontal = false;
    GameObject& content = GameObject::CreateUI("Content");
    engine::RectTransform& crt = *content.rectTransform();
    crt.SetParent(&view.transform(), false);
    // Anchored along the view's top edge with the pivot at the top, the content is as wide as the
    // view and grows downwards as rows are added. Its height starts at 0 and is left to the size
    // fitter.
    crt.SetAnchors({0, 1}, {1, 1});
    crt.SetPivot({0.5f, 1});
    crt.SetSizeDelta({0, 0});
    crt.SetAnchoredPosition({0, 0});
    auto& column = content.AddComponent<engine::VerticalLayoutGroup>();
    // With rows of 96, six need 24 + 576 + 40 = 640 and fit the view's 690, while seven need 744
    // and have to scroll.
    column.spacing = 8;
    column.padding = {12, 12, 12, 12};
    content.AddComponent<engine::ContentSizeFitter>().verticalFit =
        engine::ContentSizeFitter::FitMode::PreferredSize;
    scroll.SetContent(&crt);

    // A child of the view and not of the content, so the column does not lay it out as a row and
    // it does not scroll.
    GameObject& empty = ui::UIChild(view.transform(), "NoList", {0.5f, 0.5f}, {0, 0}, {560, 120});
    ui::AddText(empty, "No scores yet: play a run!", 32, Hex("#B8C0FF"));
    empty.SetActive(false);

    UIRankItem& own = MakeRow(&p, "MyRank", Hex("#3A4180"), {592, 110});
    engine::RectTransform& ort = *own.gameObject().rectTransform();
    // The builder is shared with the list's rows, so this one is moved to the panel's bottom edge
    // here, where no layout group places it.
    ort.SetAnchors({0.5f, 0}, {0.5f, 0});
    ort.SetAnchoredPosition({0, 110});
    GameObject& ownHead = ui::UIChild(own.transform(), "Title", {0.5f, 1}, {0, 24}, {592, 40});
    ui::AddText(ownHead, "You", 26, Hex("#B8C0FF"), engine::TextAnchor::MiddleLeft);
    // Shown once a list has given it something to show.
    own.gameObject().SetActive(false);

    auto& rank = frame.AddComponent<UIRank>();
    rank.content = crt;
    // Only the prefab's name is stored, so RegisterRankRowPrefab must have run before the first
    // row is made from it.
    rank.uIRankItem = kRankRowPrefab;
    rank.close = close;
    rank.noList = empty.ref();
    rank.myRank = own;
    return rank;
}
