/*
 * Wraps the UI-building helpers with the game's colours and fixed offsets, and turns a widget's
 * rectangle into the point where it is pressed.
 */
#include "screens/ScreenWidgets.h"

#include <utility>

#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/ui/UIBuild.h"
#include "game/scene/SceneArt.h"

namespace screens {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using scene_art::Hex;

engine::Button& MakeButton(engine::Transform& parent, std::string name, Vector2 anchor, Vector2 position,
                           Vector2 size, std::string_view label, ButtonStyle style, int fontSize) {
    // Plain gets a fully transparent face, so only the label shows.
    const Color face = style == ButtonStyle::Primary     ? Hex("#FF7444")
                       : style == ButtonStyle::Secondary ? Hex("#3A4180")
                                                         : Color{1, 1, 1, 0};
    return engine::ui_build::MakeButton(parent, std::move(name), anchor, position, size, face, label,
                                        fontSize);
}

GameObject& DimmedCard(engine::Transform& view, float height) {
    // The card is the dim's sibling and comes after it, so it draws on top and is not dimmed.
    GameObject& dim = engine::ui_build::Cover(view, "Dim");
    engine::ui_build::Fill(dim, Hex("#0B0F24", 0.55f));
    GameObject& card = engine::ui_build::UIChild(view, "Card", {0.5f, 0.5f}, {0, 60}, {600, height});
    engine::ui_build::Fill(card, Hex("#1C2146", 0.94f), 24);
    return card;
}

engine::Text& BestScoreLine(engine::Transform& card, float y) {
    namespace ui = engine::ui_build;
    GameObject& best = ui::UIChild(card, "TopScore", {0.5f, 0.5f}, {70, y}, {240, 44});
    engine::Text& topScore = ui::AddText(best, "0.00", 32, Hex("#FFD34D"), engine::TextAnchor::MiddleLeft);
    // Placed from the score's left edge: the caption is 170 wide and centred 90 to the left, so
    // its right-aligned text ends 5 before the score begins.
    GameObject& caption = ui::UIChild(best.transform(), "Caption", {0, 0.5f}, {-90, 0}, {170, 44});
    ui::AddText(caption, "最高分 BEST", 26, Hex("#B8C0FF"), engine::TextAnchor::MiddleRight);
    return topScore;
}

Vector2 ScreenCentre(const GameObject& o) {
    const engine::RectTransform* r = o.rectTransform();
    if (!r) return Vector2(o.transform().position());
    // The rectangle is relative to the pivot, so the position alone is the centre only for a
    // middle pivot. With a width of 100 and the pivot at the left edge, x is 0 and the centre is
    // at 50.
    const engine::Rect rect = r->rect();
    return Vector2(r->TransformPoint({rect.x + rect.width / 2, rect.y + rect.height / 2, 0}));
}

} // namespace screens
