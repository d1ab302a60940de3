// The results screen's layout: a card with the run's score, the best score and the gold earned, the
// triple-gold video and "again"; the coin layer and the coin prefab of the fly-in.
#include "engine/core/Engine.h"
#include "engine/core/Prefabs.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Animator.h"
#include "game/OrbitraGameMgr.h"
#include "engine/ui/UIBuild.h"
#include "game/scene/SceneArt.h"
#include "screens/ScreenLayouts.h"
#include "screens/ScreenPictures.h"
#include "screens/ScreenWidgets.h"
#include "screens/UIGetAward.h"
#include "screens/UIRestGame.h"

using engine::GameObject;
using engine::Vector2;
using scene_art::Hex;
namespace ui = engine::ui_build;

namespace {

constexpr Vector2 kCentre{0.5f, 0.5f};

// The video mark at the left end of a button that plays a video.
void AddVideoMark(engine::Button& button, const ScreenPictures& pictures) {
    auto mark = pictures.Find("Video");
    // Without the picture the button stays as it was, with its label in the middle. With it, the
    // label moves 24 to the right to make room for the mark.
    if (!mark) return;
    GameObject& video = ui::UIChild(button.transform(), "Video", {0, 0.5f}, {46, 0}, {48, 48});
    ui::Fill(video, engine::Color::white()).SetSprite(mark);
    if (engine::Transform* label = button.transform().Find("Label"))
        label->gameObject().rectTransform()->SetAnchoredPosition({24, 0});
}

} // namespace

GameObject& MakeCoin(engine::Transform* parent, float size, const ScreenPictures* pictures) {
    using namespace screens;
    GameObject& coin = GameObject::CreateUI("Coin");
    if (parent) coin.transform().SetParent(parent, false);
    coin.rectTransform()->SetSizeDelta({size, size});
    // Both a missing ScreenPictures and a picture it does not have lead to the drawn coin below.
    if (auto picture = pictures ? pictures->Find("Coin") : nullptr) {
        ui::Fill(coin, engine::Color::white()).SetSprite(picture);
        return coin;
    }
    // Without the picture: a gold disc with a lighter rim and a darker face.
    ui::Fill(coin, Hex("#FFE38A"), size / 2);
    // The corner radius is half the face's size, which makes it a circle: a coin of 48 has a face
    // of 37.44 with a radius of 18.72, leaving a rim of 5.28.
    GameObject& face = ui::UIChild(coin.transform(), "Face", kCentre, {0, 0}, {size * 0.78f, size * 0.78f});
    ui::Fill(face, Hex("#F5B82E"), size * 0.39f);
    return coin;
}

void RegisterCoinPrefab() {
    engine::Prefabs::Register(kCoinPrefab, [](engine::Transform* parent) -> GameObject& {
        // Looked up when a coin is built and not when the prefab is registered, so registering
        // does not need the scene's pictures to exist yet. A null result is fine for MakeCoin.
        const ScreenPictures* pictures = engine::FindObjectOfType<ScreenPictures>();
        GameObject& coin = MakeCoin(parent, 48, pictures);
        coin.AddComponent<engine::Animator>();
        return coin;
    });
}

// Builds the card from top to bottom, with each y measured from the card's centre, then the coin
// layer, and last the component that links them. The card is 760 tall, so offsets must stay within
// 380 either way: the lowest button, at -310 and 104 tall, ends at -362.
UIRestGame& BuildResultsScreen(GameObject& view, OrbitraGameMgr& mgr, const ScreenPictures& pictures) {
    using namespace screens;
    engine::Transform& v = view.transform();
    GameObject& card = DimmedCard(v, 760);
    engine::Transform& k = card.transform();
    GameObject& title = ui::UIChild(k, "Title", kCentre, {0, 310}, {560, 70});
    ui::AddText(title, "本局结束  RESULTS", 44);
    GameObject& caption = ui::UIChild(k, "Caption", kCentre, {0, 236}, {560, 40});
    ui::AddText(caption, "得分  SCORE", 26, Hex("#B8C0FF"));
    GameObject& score = ui::UIChild(k, "CurTxt", kCentre, {0, 166}, {560, 100});
    engine::Text& curTxt = ui::AddText(score, "0.00", 80);
    curTxt.SetOutline(Hex("#0B0F24"), 3);
    engine::Text& topScore = BestScoreLine(k, 92);

    GameObject& goldRow = ui::UIChild(k, "GoldRow", kCentre, {0, -12}, {420, 110});
    ui::Fill(goldRow, Hex("#0B0F24", 0.6f), 24);
    // The coin and the amount share the row without touching: the coin covers -156 to -84 and the
    // text box -80 to 160.
    MakeCoin(&goldRow.transform(), 72, &pictures).rectTransform()->SetAnchoredPosition({-120, 0});
    GameObject& goldLabel = ui::UIChild(goldRow.transform(), "GoldTxt", kCentre, {40, 0}, {240, 90});
    engine::Text& goldTxt = ui::AddText(goldLabel, "+0", 60, Hex("#FFD34D"));
    GameObject& earned = ui::UIChild(k, "Earned", kCentre, {0, -88}, {420, 36});
    ui::AddText(earned, "已获得", 24, Hex("#B8C0FF"));

    engine::Button& watch = MakeButton(k, "WatchAd", kCentre, {0, -190}, {400, 104}, "金币 x3  VIDEO");
    AddVideoMark(watch, pictures);
    // Hidden by default; the screen holds it as watchAd and has to show it when there is a video
    // to offer.
    watch.gameObject().SetActive(false);
    engine::Button& again = MakeButton(k, "AgainStart", kCentre, {0, -310}, {400, 104}, "再来一局  AGAIN",
                                       ButtonStyle::Secondary);

    // The coins fly above every screen, from where the gold row is, after the screen has closed.
    engine::Transform* canvas = v.parent();
    // The layer is a sibling of the view, so hiding the view leaves it active. Its height of 48 is
    // the gold row's place seen from the canvas: the card sits 60 above the centre and the row 12
    // below the card's centre. A view with no parent gets the layer as its own child, which is
    // then hidden along with it.
    GameObject& layer = ui::UIChild(canvas ? *canvas : v, "CoinLayer", kCentre, {0, 48}, {10, 10});
    layer.transform().SetAsLastSibling();
    auto& award = layer.AddComponent<UIGetAward>();
    // The coins are made by this name, so RegisterCoinPrefab must have run before the first
    // fly-in.
    award.goldCopy = kCoinPrefab;
    award.RestGoldPos = layer.rectTransform();

    auto& screen = view.AddComponent<UIRestGame>();
    screen.topScore = topScore;
    screen.panel = &card.transform();
    screen.curTxt = curTxt;
    screen.goldTxt = goldTxt;
    screen.watchAd = watch;
    screen.againStart = again;
    screen.awardGo = award;
    // The coins aim for the coin picture beside the HUD's gold text, or for the text itself when
    // its parent has no "Coin". Without a gold text goldEndPos stays unset.
    if (engine::Text* gold = mgr.txt_playerGold.Get()) {
        engine::Transform* panel = gold->transform().parent();
        engine::Transform* coin = panel ? panel->Find("Coin") : nullptr;
        screen.goldEndPos = coin ? coin->gameObject().ref() : gold->gameObject().ref();
    }
    return screen;
}
