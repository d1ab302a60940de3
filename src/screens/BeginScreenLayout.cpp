// The start screen's layout: the title and best score at the top, the nickname row with the own flag,
// the leaders' flags, Play in the middle, the video offer under it and the shop, leaderboard and settings
// buttons along the bottom.
#include "engine/core/RectTransform.h"
#include "engine/ui/InputField.h"
#include "game/OrbitraGameMgr.h"
#include "engine/ui/UIBuild.h"
#include "game/scene/SceneArt.h"
#include "screens/ScreenLayouts.h"
#include "screens/ScreenPictures.h"
#include "screens/ScreenWidgets.h"
#include "screens/UIBeginOBView.h"

using engine::GameObject;
using engine::TextAnchor;
using engine::Vector2;
using scene_art::Hex;
namespace ui = engine::ui_build;

namespace screens {
namespace {

// Used both as an anchor and as a pair of equal fractions: 0.5, 0.5 is the middle of the parent,
// so a position given with it is an offset from there, with y growing upwards. BestCard at {0,
// -10} inside TopGroup at {0, 250} therefore lies at 240 in the view.
constexpr Vector2 kCentre{0.5f, 0.5f};

// Builds a dark frame with the flag as its child and returns the flag's image, not the frame's,
// since the picture is what callers change. The frame is 8 larger each way, so a 64 by 48 flag
// gets a 72 by 56 frame, a border of 4 on each side. The frame's name is composed first, because
// name is moved away for the flag.
engine::Image& Flag(engine::Transform& parent, std::string name, Vector2 position, Vector2 size) {
    GameObject& frame = ui::UIChild(parent, name + "Frame", kCentre, position, size + Vector2{8, 8});
    ui::Fill(frame, Hex("#0B0F24", 0.9f), 8);
    GameObject& flag = ui::UIChild(frame.transform(), std::move(name), kCentre, {0, 0}, size);
    return ui::Fill(flag, engine::Color::white(), 4);
}

} // namespace
} // namespace screens

// Creates the controls under view first and hands them to the UIBeginOBView at the end. The video
// offer is the exception: it belongs to mgr's scene and is restyled in place. Run it once per
// manager, as each call adds another caption, count and Button to that same object.
UIBeginOBView& BuildBeginScreen(GameObject& view, OrbitraGameMgr& mgr, const ScreenPictures& pictures) {
    using namespace screens;
    engine::Transform& v = view.transform();

    // A veil over the world while the screen waits: the labels read on any scenery.
    GameObject& veil = ui::Cover(v, "Veil");
    ui::Fill(veil, Hex("#0B0F24", 0.5f));
    // Later siblings are drawn over earlier ones, so the veil has to come first or it would dim
    // whatever the view already holds.
    veil.transform().SetAsFirstSibling();

    GameObject& top = ui::UIChild(v, "TopGroup", kCentre, {0, 250}, {640, 300});
    GameObject& bestCard = ui::UIChild(top.transform(), "BestCard", kCentre, {0, -10}, {420, 130});
    ui::Fill(bestCard, Hex("#1C2146", 0.92f), 24);
    GameObject& bestCaption = ui::UIChild(bestCard.transform(), "Caption", kCentre, {0, 32}, {380, 40});
    ui::AddText(bestCaption, "最高分  BEST", 24, Hex("#B8C0FF"));
    GameObject& best = ui::UIChild(bestCard.transform(), "TopScore", kCentre, {0, -18}, {380, 64});
    engine::Text& topScore = ui::AddText(best, "0.00", 56, Hex("#FFD34D"));

    GameObject& nameRow = ui::UIChild(v, "NameRow", kCentre, {0, 40}, {520, 96});
    ui::Fill(nameRow, Hex("#1C2146", 0.92f), 24);
    // Anchored to the row's left edge with no caption, because the player's flag goes inside it as
    // a child. The screen gets both parts: the button to press and the image to change.
    engine::Button& head =
        MakeButton(nameRow.transform(), "SelfHead", {0, 0.5f}, {60, 0}, {96, 88}, "", ButtonStyle::Plain);
    engine::Image& selfFlag = Flag(head.transform(), "SelfFlag", {0, 0}, {64, 48});
    GameObject& field = ui::UIChild(nameRow.transform(), "NickName", kCentre, {54, 0}, {380, 72});
    engine::Image& fieldFace = ui::Fill(field, Hex("#0B0F24", 0.6f), 16);
    // The face is the touch area of the field: with it on, a tap anywhere on the box counts and
    // not just one on the letters.
    fieldFace.raycastTarget = true;
    GameObject& fieldText = ui::Cover(field.transform(), "Text");
    // The text stretches with the field, so a negative width is an inset: 380 - 32 leaves 348, or
    // 16 free at each end. The placeholder needs the same inset, or the text would jump sideways
    // when typing replaces the hint.
    fieldText.rectTransform()->SetSizeDelta({-32, 0});
    engine::Text& nameText = ui::AddText(fieldText, "", 32, engine::Color::white(), TextAnchor::MiddleLeft);
    GameObject& hint = ui::Cover(field.transform(), "Placeholder");
    hint.rectTransform()->SetSizeDelta({-32, 0});
    engine::Text& hintText =
        ui::AddText(hint, "昵称 (1-6)", 32, Hex("#B8C0FF", 0.6f), TextAnchor::MiddleLeft);
    auto& input = field.AddComponent<engine::InputField>();
    input.SetTextComponent(&nameText);
    input.SetPlaceholder(&hintText);

    GameObject& leaders = ui::UIChild(v, "Leaders", kCentre, {0, -70}, {520, 100});
    GameObject& leadersCaption = ui::UIChild(leaders.transform(), "Caption", kCentre, {-190, 0}, {120, 40});
    ui::AddText(leadersCaption, "TOP 3", 28, Hex("#B8C0FF"));
    std::vector<engine::Ref<engine::Image>> firstThree;
    const char* medals[] = {"#FFD34D", "#D7DCEB", "#D9925B"};
    for (int i = 0; i < 3; ++i) {
        // The centres fall at -40, 76 and 192. With flags 80 wide, the last one ends at 232,
        // inside the row's half width of 260, and the first starts at -80, clear of the caption,
        // which ends at -130.
        const float x = -40.0f + 116.0f * static_cast<float>(i);
        // The flag carries its medal, so that a place without a leader shows nothing.
        GameObject& flagObject =
            ui::UIChild(leaders.transform(), "Leader" + std::to_string(i + 1), kCentre, {x, 0}, {80, 60});
        engine::Image& flag = ui::Fill(flagObject, engine::Color::white(), 4);
        GameObject& medal = ui::UIChild(flagObject.transform(), "Medal", {0, 1}, {0, 0}, {32, 32});
        ui::Fill(medal, Hex(medals[i]), 16);
        GameObject& number = ui::Cover(medal.transform(), "Number");
        ui::AddText(number, std::to_string(i + 1), 20, Hex("#1C2146"));
        // The medal and number are children, so this hides them too. Whoever fills a place must
        // activate the flag object as well as set its picture.
        flagObject.SetActive(false);
        // The order is the rank: element 0 is the flag with medal 1. The screen receives the
        // images, and reaches the object to show through them.
        firstThree.emplace_back(flag);
    }

    engine::Button& play =
        MakeButton(v, "PlayerGame", kCentre, {0, -250}, {380, 128}, "开始  PLAY", ButtonStyle::Primary, 48);
    // Takes the same spot as Play, so the two are not meant to be seen together: this one starts
    // inactive, and Play is in the hidGos list below while this is not.
    engine::Button& begin = MakeButton(v, "BeginGame", kCentre, {0, -250}, {560, 96},
                                       "点击屏幕出发  TAP TO GO", ButtonStyle::Plain, 36);
    // Shown during the armed run: it must not take the touch that starts the flight.
    begin.gameObject().GetComponent<engine::Image>()->raycastTarget = false;
    begin.gameObject().SetActive(false);

    // The offer the scene made: it becomes a button with its reward on it, under Play.
    engine::Ref<engine::Button> offer;
    // Both stay empty when the scene has no offer, and are handed to the screen that way, so its
    // code must test them before use.
    engine::Ref<engine::Text> award;
    if (GameObject* ad = mgr.sjAdButton.Get()) {
        engine::RectTransform& r = *ad->rectTransform();
        // The object keeps the parent the scene gave it. The offsets that follow are measured from
        // the middle of that parent, which is why the anchors are set first.
        r.SetAnchors(kCentre, kCentre);
        r.SetAnchoredPosition({0, -400});
        r.SetSizeDelta({300, 96});
        if (auto* face = ad->GetComponent<engine::Image>()) {
            face->raycastTarget = true;
            face->SetColor(Hex("#3A4180"));
        }
        // Across the width of 300 the mark is centred 40 from the left, the caption 130 from the
        // left and the count 62 from the right, which is 238. If the mark's picture is missing,
        // the other two keep their places.
        GameObject& caption = ui::UIChild(ad->transform(), "Caption", {0, 0.5f}, {130, 0}, {150, 60});
        ui::AddText(caption, "视频金币", 30);
        if (auto mark = pictures.Find("Video")) {
            GameObject& video = ui::UIChild(ad->transform(), "Video", {0, 0.5f}, {40, 0}, {44, 44});
            ui::Fill(video, engine::Color::white()).SetSprite(mark);
        }
        GameObject& count = ui::UIChild(ad->transform(), "AwardCount", {1, 0.5f}, {-62, 0}, {110, 60});
        award = ui::AddText(count, "x100", 34, Hex("#FFD34D"));
        auto& button = ad->AddComponent<engine::Button>();
        button.pressScale = 0.94f;
        offer = button;
    }
    // The countdown is a separate label of the scene and is placed on its own, 78 below the
    // offer's centre, so it is handled even if the offer button is absent.
    if (engine::Text* countdown = mgr._sjAdTime.Get()) {
        engine::RectTransform& r = countdown->rectTransform();
        r.SetAnchors(kCentre, kCentre);
        r.SetAnchoredPosition({0, -478});
        countdown->SetFontSize(24);
        countdown->SetColor(Hex("#B8C0FF"));
    }

    GameObject& bottom = ui::UIChild(v, "BottomRow", kCentre, {0, -560}, {600, 120});
    engine::Button& shop = MakeButton(bottom.transform(), "Shop", kCentre, {-200, 0}, {168, 104}, "商店",
                                      ButtonStyle::Secondary, 34);
    engine::Button& rank = MakeButton(bottom.transform(), "Rank", kCentre, {0, 0}, {168, 104}, "排行",
                                      ButtonStyle::Secondary, 34);
    engine::Button& set = MakeButton(bottom.transform(), "Set", kCentre, {200, 0}, {168, 104}, "设置",
                                     ButtonStyle::Secondary, 34);

    // The fields are filled only after AddComponent returns, so nothing that runs while the
    // component is being added can rely on them.
    auto& screen = view.AddComponent<UIBeginOBView>();
    screen.topScore = topScore;
    screen.playerGame = play;
    screen.beginGame = begin;
    screen.shop = shop;
    screen.rank = rank;
    screen.set = set;
    screen.sjAD = offer;
    screen.awardCount = award;
    screen.btn_selfhead = head;
    screen.img_selfhead = selfFlag;
    screen.changeName = input;
    screen.FirsThree = std::move(firstThree);
    // The `_name` label: the run's caption under the score, cleared at each opening.
    GameObject& caption = ui::UIChild(v, "RunCaption", kCentre, {0, 360}, {600, 50});
    screen._name = ui::AddText(caption, "", 28, Hex("#B8C0FF"));
    // Listing a group covers its children: nameRow takes the head button and input along, bottom
    // the three buttons. The offer, BeginGame and RunCaption are not in the list and have to be
    // shown or hidden separately.
    screen.hidGos = {veil.ref(),  top.ref(), nameRow.ref(), leaders.ref(), play.gameObject().ref(),
                     bottom.ref()};
    screen.topScore = topScore;
    return screen;
}
