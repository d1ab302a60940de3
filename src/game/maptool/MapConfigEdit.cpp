/*
 * Builds, previews and edits pillar groups on screen and writes the result into mapData. Update
 * turns keys and the pointer into calls of the tool's actions. The pillars on screen are held in
 * pillItems, and index is the number the next one gets; a pillar's number fixes its x, at the
 * tool's x plus jiange times the number. SaveGroup turns the pillars on screen into a group, and
 * LayOut turns groups back into pillars. Actions that change mapData set modified and status first
 * and then call Save, which adds the outcome to status.
 */
#include "game/maptool/MapConfigEdit.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefabs.h"
#include "engine/core/Random.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/tween/RectTweens.h"
#include "engine/ui/InputField.h"
#include "game/MapControl.h"
#include "game/maptool/MapDataFile.h"
#include "game/maptool/PillItem.h"

using engine::Debug;
using engine::Format;
using engine::Input;
using engine::KeyCode;

namespace {

// A block is 30 units tall about its height and 1 unit wide; the fully open heights are 21 and -21.
constexpr float kBlockHeight = 30.0f, kBlockHalfWidth = 0.5f, kOpenHeight = 21.0f;

// The view points into text, so text must outlive it. The casts are needed because std::isspace is
// undefined for negative char values.
std::string_view Trimmed(const std::string& text) {
    std::string_view s(text);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// The whole trimmed text must be the number: " +12 " gives 12, while "12a" gives none because
// parsing stops before the a. A leading plus is removed by hand, since std::from_chars does not
// take one. A value too large for T also gives none.
template <typename T> std::optional<T> ParseWhole(const std::string& text) {
    std::string_view s = Trimmed(text);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    T value{};
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

const std::string& TextOf(const engine::Ref<engine::InputField>& field) {
    // Static, so that a missing field can be answered by reference; its text then fails to parse
    // like other text that is no number.
    static const std::string none;
    return field ? field->text() : none;
}

} // namespace

std::optional<int> MapConfigEdit::ParseInt(const std::string& text) {
    return ParseWhole<int>(text);
}

std::optional<float> MapConfigEdit::ParseFloat(const std::string& text) {
    std::optional<float> v = ParseWhole<float>(text);
    // std::from_chars also reads "inf" and "nan", which are no use as positions.
    if (v && !std::isfinite(*v)) return std::nullopt;
    return v;
}

void MapConfigEdit::Start() {
    for (auto* field : {&interval, &pillY, &preview, &pilltemsIP, &gropId})
        if (*field) (*field)->SetText("0");
    // Placed directly, without a tween, to match the closed state set below.
    if (editPanel) editPanel->SetAnchoredPosition({HiddenX(), editPanel->anchoredPosition().y});
    isEdit = false;
    changed.Invoke();
}

bool MapConfigEdit::FieldFocused() const {
    for (auto* field : {&interval, &pillY, &pilltemsIP, &gropId, &removeData, &preview})
        if (*field && (*field)->isFocused()) return true;
    return false;
}

void MapConfigEdit::Update() {
    DragWithPointer();
    // Letters and arrows typed into a field would otherwise also run the tool's actions. Dragging
    // comes before this test and so works while a field has the focus.
    if (FieldFocused()) return;
    if (Input::GetKeyDown(KeyCode::B)) TogglePanel();
    if (Input::GetKeyDown(KeyCode::Q)) SaveGroup();
    if (Input::GetKeyDown(KeyCode::C)) CreatePillar();
    if (Input::GetKeyDown(KeyCode::R)) Clear();
    if (Input::GetKeyDown(KeyCode::L)) RemoveGroup();
    if (Input::GetKeyDown(KeyCode::P)) PreviewGroup();
    if (Input::GetKeyDown(KeyCode::Z)) DeletePillar();
    // Opposite arrows cancel out. The step is 0.3 per Update and is not scaled by time.
    float dx = 0, dy = 0;
    if (Input::GetKey(KeyCode::LeftArrow)) dx -= 0.3f;
    if (Input::GetKey(KeyCode::RightArrow)) dx += 0.3f;
    if (Input::GetKey(KeyCode::DownArrow)) dy -= 0.3f;
    if (Input::GetKey(KeyCode::UpArrow)) dy += 0.3f;
    if (dx != 0 || dy != 0) MoveCamera(dx, dy);
}

// Only reports: it undoes nothing and does not stop the caller, which has to return by itself.
void MapConfigEdit::Fail(const std::string& message) {
    Debug::LogError(message);
    status = message;
    changed.Invoke();
}

void MapConfigEdit::Done(const std::string& message) {
    Debug::Log(message);
    status = message;
    changed.Invoke();
}

// A none has already been reported through Fail, so callers just return.
std::optional<int> MapConfigEdit::IntField(const engine::Ref<engine::InputField>& field, const char* name) {
    const std::string& text = TextOf(field);
    std::optional<int> value = ParseInt(text);
    if (!value) Fail(Format("{0} must be a whole number, not \"{1}\"", name, text));
    return value;
}

// The x of the closed panel: one parent width to the right of its open place at 0.
float MapConfigEdit::HiddenX() const {
    if (!editPanel) return 0;
    auto* parent = dynamic_cast<engine::RectTransform*>(editPanel->parent());
    return parent ? parent->rect().width : 0.0f;
}

void MapConfigEdit::TogglePanel() {
    isEdit = !isEdit;
    if (!editPanel) return;
    // The old tween goes first, so that a quick second press does not leave two tweens driving the
    // same x.
    panelTween_.Kill();
    panelTween_ = engine::RectTweens::DOAnchorPosX(*editPanel, isEdit ? 0.0f : HiddenX(), 0.5f);
}

// The pillar becomes a child of the tool, which is how Clear finds it. Numbering it and adding it
// to pillItems is left to the caller, once the result is known not to be null.
PillItem* MapConfigEdit::MakePillar(float x, float y, float upY, float downY) {
    engine::GameObject* made = engine::Prefabs::Instantiate(pillarItem, &transform());
    PillItem* pill = made ? made->GetComponent<PillItem>() : nullptr;
    if (!pill) {
        Fail("the pillar prefab \"" + pillarItem + "\" gives no PillItem");
        // An instance without a PillItem is of no use to the tool and would otherwise stay in the
        // scene.
        if (made) engine::Destroy(made);
        return nullptr;
    }
    made->transform().SetPosition({x, y, 6});
    made->transform().SetLocalScale({1, 1, 1});
    pill->SetData(upY, downY);
    return pill;
}

void MapConfigEdit::SaveGroup() {
    // Drops references to pillars that are gone, so that the count is right and the loop below can
    // use each entry.
    std::erase_if(pillItems, [](const engine::Ref<PillItem>& p) { return !p; });
    if (pillItems.size() < 2) {
        Fail(kFewPillars);
        return;
    }
    std::optional<int> id = IntField(gropId, "gropId");
    if (!id) return;
    for (size_t k = 0; k < mapData.mapGropData.size(); ++k)
        if (mapData.mapGropData[k].groupID == *id) {
            Fail(Format("a group with id {0} is already at list position {1}; the game would only play the "
                        "first: remove it (L) or choose another id",
                        *id, k));
            return;
        }
    // The count and both height lists come from the same pillars, which gives the equal lengths
    // that MapData::Check looks for. A group has no place for a pillar's position; LayOut puts
    // each one at y 0.
    MapStruct group{*id, static_cast<int>(pillItems.size()), {}, {}};
    for (const auto& p : pillItems) {
        group.upy.push_back(p->GetUpY());
        group.downy.push_back(p->GetDownY());
    }
    mapStruct = group;
    mapData.mapGropData.push_back(std::move(group));
    // Save clears this only after a successful write, so a failed one leaves the change marked as
    // unsaved.
    modified = true;
    status = Format("group {0} of {1} pillars added at list position {2}", *id, mapStruct.count,
                    mapData.mapGropData.size() - 1);
    Save();
}

void MapConfigEdit::CreatePillar() {
    const std::string& text = TextOf(pillY);
    std::optional<float> y = ParseFloat(text);
    if (!y) {
        Fail(Format("pillY must be a number, not \"{0}\"", text));
        return;
    }
    // Whole heights from 15 up to 21 and from -21 up to -17, the engine's integer ranges (upper bound
    // excluded) asked with their bounds in order.
    const auto upY = static_cast<float>(engine::Random::Range(15, 21));
    // The open gap is upY - downY - 30, so these draws leave between 15 + 18 - 30 = 3 and 20 + 21
    // - 30 = 11 units.
    const auto downY = static_cast<float>(engine::Random::Range(-21, -17));
    // With jiange 4 and index 3, the pillar stands 12 units to the right of the tool.
    PillItem* pill = MakePillar(transform().position().x + jiange * static_cast<float>(index), *y, upY, downY);
    if (!pill) return;
    pill->index = index;
    pillItems.emplace_back(pill);
    // Advanced only once a pillar exists, so a failed attempt leaves no hole in the numbering.
    ++index;
    Done(Format("pillar {0} placed, blocks at {1} and {2}", pill->index, upY, downY));
}

void MapConfigEdit::Clear() {
    // Only the pillars go, from a list taken first: the tool's other children (a camera) stay.
    std::vector<engine::GameObject*> pillars;
    for (engine::Transform* child : transform().children())
        if (child->GetComponent<PillItem>()) pillars.push_back(&child->gameObject());
    for (engine::GameObject* p : pillars)
        engine::Destroy(p);
    pillItems.clear();
    // Goes together with the emptied list: the next pillar is number 0 again and stands at the
    // tool's own x.
    index = 0;
    if (mainCamrea) mainCamrea->transform().SetLocalPosition({0, 0, 0});
    status = "cleared";
    changed.Invoke();
}

// removeData is a list position, not a group id: with groups 5, 8, 9 in the list, entering 1
// removes group 8. The groups after it move up one position and keep their ids.
void MapConfigEdit::RemoveGroup() {
    std::optional<int> at = IntField(removeData, "removeData");
    if (!at) return;
    const int n = static_cast<int>(mapData.mapGropData.size());
    if (*at < 0 || *at >= n) {
        Fail(n == 0 ? Format("removeData {0}: the map data has no groups", *at)
                    : Format("removeData {0} is not a list position of the map data (0 .. {1})", *at, n - 1));
        return;
    }
    // Read before the erase, since the message below still needs it.
    const int id = mapData.mapGropData[static_cast<size_t>(*at)].groupID;
    mapData.mapGropData.erase(mapData.mapGropData.begin() + *at);
    modified = true;
    status = Format("group {0} removed from list position {1}", id, *at);
    Save();
}

void MapConfigEdit::PreviewGroup() {
    if (mapData.mapGropData.empty()) {
        Fail("the map data has no groups to preview");
        return;
    }
    // Unlike removeData, this field holds a group id.
    std::optional<int> id = IntField(preview, "preview");
    if (!id) return;
    LayOut({*id});
}

// Replaces the pillars on screen with the given groups, in one row and in the order of ids. The
// ids are group ids, and a repeated id is laid out again.
void MapConfigEdit::LayOut(const std::vector<int>& ids) {
    if (mapData.mapGropData.empty()) {
        Fail("the map data has no groups to lay out");
        return;
    }
    // These point into mapData.mapGropData, so that list must not change before the layout is
    // done.
    std::vector<const MapStruct*> groups;
    for (int id : ids) {
        const MapStruct* g = mapData.FindGroup(id);
        if (!g) {
            Debug::LogError(kNoGroup);
            // The first group stands in for an unknown id, so the layout still has one group per
            // id.
            g = &mapData.mapGropData.front();
        }
        if (g->count < 1 || static_cast<int>(std::min(g->upy.size(), g->downy.size())) < g->count) {
            Fail(Format("group {0} has count {1} but {2} upper and {3} lower heights; nothing is laid out",
                        g->groupID, g->count, g->upy.size(), g->downy.size()));
            return;
        }
        groups.push_back(g);
    }
    // Comes after all groups have passed the checks, so a refused request leaves the present
    // pillars in place.
    Clear();
    const float x0 = transform().position().x;
    // Runs on across groups: groups of 3 and 2 pillars get the numbers 0 .. 2 and 3 .. 4.
    int k = 0;
    for (const MapStruct* g : groups)
        for (int i = 0; i < g->count; ++i, ++k) {
            PillItem* pill = MakePillar(x0 + jiange * static_cast<float>(k), 0, g->upy[static_cast<size_t>(i)],
                                        g->downy[static_cast<size_t>(i)]);
            if (!pill) return;
            pill->index = k;
            pillItems.emplace_back(pill);
            // Kept up to date inside the loop, so that after an early return the next pillar still
            // follows the last one made.
            index = k + 1;
        }
    Done(groups.size() == 1 ? Format("group {0}: {1} pillars", groups[0]->groupID, k)
                            : Format("{0} groups: {1} pillars", groups.size(), k));
}

void MapConfigEdit::DeletePillar() {
    std::optional<int> n = IntField(pilltemsIP, "pilltemsIP");
    if (!n) return;
    // The search below reads each pillar's number, so dead references have to go first.
    std::erase_if(pillItems, [](const engine::Ref<PillItem>& p) { return !p; });
    // Matches the number stored in the pillar, not its place in the list.
    auto at = std::find_if(pillItems.begin(), pillItems.end(),
                           [&](const engine::Ref<PillItem>& p) { return p->index == *n; });
    if (at == pillItems.end()) {
        Fail(pillItems.empty() ? Format("pilltemsIP {0}: there is no pillar on screen", *n)
                               : Format("pilltemsIP {0} is not a pillar on screen (0 .. {1})", *n,
                                        static_cast<int>(pillItems.size()) - 1));
        return;
    }
    // Must come before the erase, which invalidates the iterator.
    engine::Destroy(&(*at)->gameObject());
    pillItems.erase(at);
    // The pillars after it close the gap: each takes the number one less and the place of that number.
    const float x0 = transform().position().x;
    for (auto& p : pillItems) {
        // Deleting 2 out of 0 .. 4 leaves 0 and 1 alone and turns 3 and 4 into 2 and 3, while
        // index drops from 5 to 4. Only x is set anew; y and z stay.
        if (p->index < *n) continue;
        --p->index;
        engine::Vector3 pos = p->transform().position();
        p->transform().SetPosition({x0 + jiange * static_cast<float>(p->index), pos.y, pos.z});
    }
    index = std::max(0, index - 1);
    Done(Format("pillar {0} deleted; {1} pillars on screen", *n, pillItems.size()));
}

void MapConfigEdit::MoveCamera(float dx, float dy) {
    if (!mainCamrea) return;
    engine::Transform& camera = mainCamrea->transform();
    engine::Vector3 p = camera.localPosition();
    // Moves in x and y only; local z is set to 0 each time.
    camera.SetLocalPosition({p.x + dx, p.y + dy, 0});
}

// Start, move and end are tested in this order, so a press and its release seen in the same Update
// still form a complete drag.
void MapConfigEdit::DragWithPointer() {
    const engine::Camera* camera = mainCamrea ? mainCamrea->GetComponent<engine::Camera>() : nullptr;
    if (!camera) return;
    const engine::Vector3 pointer = camera->ScreenToWorldPoint(Input::mousePosition());
    if (Input::GetMouseButtonDown(0)) BeginBlockDrag(pointer);
    if (drag_ && Input::GetMouseButton(0)) DragBlockTo(pointer.y);
    if (drag_ && Input::GetMouseButtonUp(0)) EndBlockDrag();
}

// Only x picks the pillar, within half a unit of its centre, and the first match in list order
// wins. The pointer's y decides just between the blocks, so a press inside the gap also takes hold
// of one: the upper above the pillar's centre, the lower otherwise.
bool MapConfigEdit::BeginBlockDrag(engine::Vector3 world) {
    drag_.reset();
    for (const auto& p : pillItems) {
        if (!p) continue;
        const engine::Vector3 at = p->transform().position();
        if (std::abs(world.x - at.x) > kBlockHalfWidth) continue;
        const bool upper = world.y > at.y + p->GetCenter();
        // The starting height and pointer y are kept so that the block follows the pointer's
        // movement instead of jumping to it.
        drag_ = BlockDrag{p, upper, upper ? p->GetUpY() : p->GetDownY(), world.y};
        return true;
    }
    return false;
}

void MapConfigEdit::DragBlockTo(float worldY) {
    PillItem* p = drag_ ? drag_->pill.Get() : nullptr;
    if (!p) return;
    // Snaps to quarter units: a block at 18 dragged up by 1.3 is at 19.3, times 4 is 77.2, rounded
    // 77, so 19.25. With the lower block at -18, the upper one is then held between 12, where the
    // gap closes, and 21.
    float height = std::round((drag_->fromHeight + worldY - drag_->fromY) * 4) / 4;
    // Within the fully open heights, and never into the other block.
    if (drag_->upper)
        p->SetData(std::clamp(height, p->GetDownY() + kBlockHeight, kOpenHeight), p->GetDownY());
    else
        p->SetData(p->GetUpY(), std::clamp(height, -kOpenHeight, p->GetUpY() - kBlockHeight));
}

// A pillar destroyed during the drag ends it without a message. Dragging alters only the pillar on
// screen; mapData gets the heights when SaveGroup reads them.
void MapConfigEdit::EndBlockDrag() {
    PillItem* p = drag_ ? drag_->pill.Get() : nullptr;
    drag_.reset();
    if (p)
        Done(Format("pillar {0}: blocks at {1} and {2}, a gap of {3}", p->index, p->GetUpY(), p->GetDownY(),
                    p->GetUpY() - p->GetDownY() - kBlockHeight));
}

// Lays out the groups with ids 0 .. n-1 for a list of n groups. LayOut looks these numbers up as
// ids, not as list positions.
void MapConfigEdit::GameVive() {
    std::vector<int> ids;
    for (int id = 0; id < static_cast<int>(mapData.mapGropData.size()); ++id)
        ids.push_back(id);
    LayOut(ids);
}

void MapConfigEdit::GamePreView() {
    std::vector<int> ids;
    for (int id = 0; id < static_cast<int>(mapData.mapGropData.size()); ++id)
        ids.push_back(id);
    // Works on the list of ids only, so the groups in mapData keep their order.
    MapControl::DisorderArray(ids);
    LayOut(ids);
}

// Returns a reordered copy and leaves the input as it is. Positions 0 .. 39 keep their place, 60
// .. 65 move to 40 .. 45, and 40 .. 59 move to 46 .. 65, with each id set to the new position: the
// group at 62 becomes id 42, the one at 40 becomes id 46. Groups from kIndexedGroups on are
// appended with the ids they had. Running it on its own result moves the groups again.
std::optional<std::vector<MapStruct>> MapConfigEdit::IndexedGroups(const std::vector<MapStruct>& groups,
                                                                   std::string& error) {
    if (static_cast<int>(groups.size()) < kIndexedGroups) {
        error = Format("SetGropAsIndex needs at least {0} groups (list positions 0 .. {1}); the map data has {2}",
                       kIndexedGroups, kIndexedGroups - 1, groups.size());
        return std::nullopt;
    }
    std::vector<MapStruct> out;
    out.reserve(groups.size());
    // Both ends are inclusive, and the ids rise by one from firstId.
    auto take = [&](int from, int to, int firstId) {
        for (int p = from; p <= to; ++p) {
            out.push_back(groups[static_cast<size_t>(p)]);
            out.back().groupID = firstId + (p - from);
        }
    };
    take(0, 39, 0);
    take(60, 65, 40);
    take(40, 59, 46);
    out.insert(out.end(), groups.begin() + kIndexedGroups, groups.end());
    return out;
}

void MapConfigEdit::SetGropAsIndex() {
    std::string error;
    auto groups = IndexedGroups(mapData.mapGropData, error);
    if (!groups) {
        Fail(error);
        return;
    }
    mapData.mapGropData = std::move(*groups);
    modified = true;
    status = "groups renumbered by list position";
    Save();
}

// Only reports: the groups and diffIndex stay as they are. An id without a group counts as no
// pillars.
void MapConfigEdit::ChangeDataOrder() {
    const MapData::PillarCounts totals = mapData.Totals();
    for (int d = 1; d <= MapData::kDifficulties; ++d)
        Debug::LogError(Format("difficulty {0}: group ids {1} .. {2} hold {3} pillars", d,
                               mapData.diffIndex[static_cast<size_t>(d - 1)],
                               mapData.diffIndex[static_cast<size_t>(d)] - 1, totals[static_cast<size_t>(d - 1)]));
    status = Format("pillars by difficulty: {0} {1} {2} {3} {4} {5}", totals[0], totals[1], totals[2], totals[3],
                    totals[4], totals[5]);
    changed.Invoke();
}

// Expects status to say already what was changed, and adds the outcome to it, as in "group 8
// removed from list position 1; saved to ...". When nothing is written, the change stays in
// mapData and modified stays set.
bool MapConfigEdit::Save() {
    if (mapFile.empty()) {
        status += "; not saved: the tool has no map file";
        changed.Invoke();
        return false;
    }
    std::string error;
    if (!MapDataFile::Save(mapFile, mapData, error)) {
        Fail(status + "; not saved to " + mapFile.string() + ": " + error);
        return false;
    }
    modified = false;
    Done(status + "; saved to " + mapFile.string());
    return true;
}
