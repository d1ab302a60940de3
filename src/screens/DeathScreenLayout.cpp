// The death screen's layout: a card with the new-best title, the run's score and the best score, the
// countdown ring with the revive button in it, and the go-on button under the card.
#include "engine/core/RectTransform.h"
#include "game/scene/SceneArt.h"
#include "screens/ScreenLayouts.h"
#include "screens/ScreenPictures.h"
#include "screens/ScreenWidgets.h"
#include "screens/UIOrbitraDie.h"

using engine::GameObject;
using engine::Vector2;
using scene_art::Hex;

UIOrbitraDie& BuildDeathScreen(GameObject& view, const ScreenPictures& pictures) {
    using namespace screens;
    constexpr Vector2 c{0.5f, 0.5f};
    engine::Transform& v = view.transform();
    GameObject& dim = Cover(v, "Dim");
    Fill(dim, Hex("#0B0F24", 0.55f));

    GameObject& card = Place(v, "Card", c, {0, 60}, {600, 800});
    Fill(card, Hex("#1C2146", 0.94f), 24);
    engine::Transform& k = card.transform();
    GameObject& title = Place(k, "TitleGo", c, {0, 330}, {560, 80});
    Label(title, "新纪录!  NEW BEST", 52, Hex("#FFD34D")).SetOutline(Hex("#0B0F24"), 2);
    GameObject& caption = Place(k, "Caption", c, {0, 262}, {560, 40});
    Label(caption, "本局得分  SCORE", 26, Hex("#B8C0FF"));
    GameObject& score = Place(k, "NewRecord", c, {0, 180}, {560, 120});
    engine::Text& newrecord = Label(score, "0.00", 96);
    newrecord.SetOutline(Hex("#0B0F24"), 3);
    GameObject& best = Place(k, "TopScore", c, {70, 96}, {240, 44});
    engine::Text& topScore = Label(best, "0.00", 32, Hex("#FFD34D"), engine::TextAnchor::MiddleLeft);
    GameObject& bestCaption = Place(best.transform(), "Caption", {0, 0.5f}, {-90, 0}, {170, 44});
    Label(bestCaption, "最高分 BEST", 26, Hex("#B8C0FF"), engine::TextAnchor::MiddleRight);

    GameObject& tv = Place(k, "TvGo", c, {0, -130}, {300, 300});
    GameObject& track = Place(tv.transform(), "Track", c, {0, 0}, {260, 260});
    GameObject& ring = Place(tv.transform(), "Cirl", c, {0, 0}, {260, 260});
    engine::Image* cirl = nullptr;
    if (auto band = pictures.Find("Ring")) {
        Fill(track, engine::Color::white()).SetSprite(pictures.Find("RingTrack"));
        cirl = &Fill(ring, engine::Color::white());
        cirl->SetSprite(band);
    } else {
        // Without the pictures: a pie under a disc of the card's colour reads as a ring.
        Fill(track, Hex("#0B0F24", 0.8f), 130);
        cirl = &Fill(ring, Hex("#FF8A3D"), 130);
        GameObject& hole = Place(tv.transform(), "Hole", c, {0, 0}, {222, 222});
        Fill(hole, Hex("#1C2146"), 111);
    }
    cirl->SetType(engine::Image::Type::Filled);
    cirl->SetFillMethod(engine::Image::FillMethod::Radial360);
    cirl->SetFillOrigin(2); // from the top
    cirl->SetFillClockwise(false);
    engine::Button& revive =
        MakeButton(tv.transform(), "Revive", c, {0, 0}, {190, 190}, "", ButtonStyle::Primary);
    GameObject& reviveLabel = Place(revive.transform(), "Label", c, {0, 8}, {180, 60});
    Label(reviveLabel, "复活", 48);
    GameObject& reviveHint = Place(revive.transform(), "Hint", c, {0, -44}, {180, 40});
    Label(reviveHint, "REVIVE", 26, Hex("#FFFFFF", 0.85f));
    if (auto mark = pictures.Find("Video")) {
        GameObject& video = Place(revive.transform(), "Video", c, {0, 60}, {40, 40});
        Fill(video, engine::Color::white()).SetSprite(mark);
    }
    tv.SetActive(false);

    engine::Button& goOn =
        MakeButton(k, "TryagainTwo", c, {0, -330}, {360, 104}, "继续  GO ON", ButtonStyle::Secondary);

    auto& screen = view.AddComponent<UIOrbitraDie>();
    screen.topScore = topScore;
    screen.panel = &card.transform();
    screen.newrecord = newrecord;
    screen.title_go = title.ref();
    screen.tvGo = tv.ref();
    screen.cirl = *cirl;
    screen.revive = revive;
    screen.tryagainTwo = goOn;
    return screen;
}
