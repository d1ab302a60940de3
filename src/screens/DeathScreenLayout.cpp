// The death screen's layout: a card with the new-best title, the run's score and the best score, the
// countdown ring with the revive button in it, and the go-on button under the card.
#include "engine/core/RectTransform.h"
#include "engine/ui/UIBuild.h"
#include "game/scene/SceneArt.h"
#include "screens/ScreenLayouts.h"
#include "screens/ScreenPictures.h"
#include "screens/ScreenWidgets.h"
#include "screens/UIOrbitraDie.h"

using engine::GameObject;
using engine::Vector2;
using scene_art::Hex;
namespace ui = engine::ui_build;

// Builds the card from the top down and gives its parts to the UIOrbitraDie at the end. Scores,
// title and ring hold only starting values here; the screen changes them through the references it
// receives.
UIOrbitraDie& BuildDeathScreen(GameObject& view, const ScreenPictures& pictures) {
    using namespace screens;
    constexpr Vector2 c{0.5f, 0.5f};
    engine::Transform& v = view.transform();

    GameObject& card = DimmedCard(v, 800);
    engine::Transform& k = card.transform();
    GameObject& title = ui::UIChild(k, "TitleGo", c, {0, 330}, {560, 80});
    ui::AddText(title, "新纪录!  NEW BEST", 52, Hex("#FFD34D")).SetOutline(Hex("#0B0F24"), 2);
    GameObject& caption = ui::UIChild(k, "Caption", c, {0, 262}, {560, 40});
    ui::AddText(caption, "本局得分  SCORE", 26, Hex("#B8C0FF"));
    GameObject& score = ui::UIChild(k, "NewRecord", c, {0, 180}, {560, 120});
    engine::Text& newrecord = ui::AddText(score, "0.00", 96);
    newrecord.SetOutline(Hex("#0B0F24"), 3);
    engine::Text& topScore = BestScoreLine(k, 96);

    // Track, ring and revive button share this parent, so one SetActive shows or hides the whole
    // revive offer. They are created back to front, with the button last so that it lies on top.
    GameObject& tv = ui::UIChild(k, "TvGo", c, {0, -130}, {300, 300});
    GameObject& track = ui::UIChild(tv.transform(), "Track", c, {0, 0}, {260, 260});
    GameObject& ring = ui::UIChild(tv.transform(), "Cirl", c, {0, 0}, {260, 260});
    // Each branch below must set this, as it is dereferenced after them without a test.
    engine::Image* cirl = nullptr;
    // Only "Ring" decides the branch and "RingTrack" is not tested, so the two pictures should be
    // supplied together.
    if (auto band = pictures.Find("Ring")) {
        ui::Fill(track, engine::Color::white()).SetSprite(pictures.Find("RingTrack"));
        cirl = &ui::Fill(ring, engine::Color::white());
        cirl->SetSprite(band);
    } else {
        // Without the pictures: a pie under a disc of the card's colour reads as a ring.
        ui::Fill(track, Hex("#0B0F24", 0.8f), 130);
        cirl = &ui::Fill(ring, Hex("#FF8A3D"), 130);
        // The hole leaves a band of (260 - 222) / 2 = 19, and the 190 wide button fits inside it.
        // Its colour has to follow the card's if that changes.
        GameObject& hole = ui::UIChild(tv.transform(), "Hole", c, {0, 0}, {222, 222});
        ui::Fill(hole, Hex("#1C2146"), 111);
    }
    cirl->SetType(engine::Image::Type::Filled);
    cirl->SetFillMethod(engine::Image::FillMethod::Radial360);
    cirl->SetFillOrigin(2); // from the top
    // Filling anticlockwise from the top makes a shrinking amount open the gap clockwise, like a
    // clock hand: at 0.75 the quarter from twelve to three o'clock is empty.
    cirl->SetFillClockwise(false);
    engine::Button& revive =
        MakeButton(tv.transform(), "Revive", c, {0, 0}, {190, 190}, "", ButtonStyle::Primary);
    // The button was made with an empty caption because it needs two lines of different sizes and
    // a mark, stacked at 8, -44 and 60.
    GameObject& reviveLabel = ui::UIChild(revive.transform(), "Label", c, {0, 8}, {180, 60});
    ui::AddText(reviveLabel, "复活", 48);
    GameObject& reviveHint = ui::UIChild(revive.transform(), "Hint", c, {0, -44}, {180, 40});
    ui::AddText(reviveHint, "REVIVE", 26, Hex("#FFFFFF", 0.85f));
    if (auto mark = pictures.Find("Video")) {
        GameObject& video = ui::UIChild(revive.transform(), "Video", c, {0, 60}, {40, 40});
        ui::Fill(video, engine::Color::white()).SetSprite(mark);
    }
    tv.SetActive(false);

    // A child of the card, not of TvGo, so it remains available while the revive offer is hidden.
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
