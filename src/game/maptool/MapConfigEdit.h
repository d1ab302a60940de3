// The map authoring tool: a designer places pillars (C), saves them as a group of the map data (Q),
// previews groups (P, GameVive, GamePreView), removes groups (L), renumbers the data set
// (SetGropAsIndex) and prints its per-difficulty totals (ChangeDataOrder). Keys are read each frame,
// letters once per press, the arrows while held; nothing fires while one of the panel's text fields has
// the keyboard.
//
// What the fields hold is read strictly: a command whose field is not a number, or names a position, id or
// pillar that is not there, logs what is wrong and changes nothing. Q, L and SetGropAsIndex change the map
// data and save it to mapFile, unless the game would refuse the data (then the file keeps what it had and
// the tool keeps the change, so that a later command can make the data whole again).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "game/config/MapData.h"

namespace engine {
class GameObject;
class InputField;
class RectTransform;
} // namespace engine

class PillItem;

class MapConfigEdit final : public engine::Component {
public:
    static constexpr const char* kFewPillars = "至少需要两根才可以打组";
    static constexpr const char* kNoGroup = "没有此组 MapStruct";
    // The groups SetGropAsIndex rearranges: list positions 0 .. 65.
    static constexpr int kIndexedGroups = 66;

    int index = 0;
    float jiange = 1.5f;
    std::string pillarItem; // the prefab of a pillar
    engine::Ref<engine::InputField> interval, pillY, pilltemsIP, gropId, removeData, preview;
    engine::Ref<engine::RectTransform> editPanel;
    bool isEdit = false;
    MapData mapData;
    std::filesystem::path mapFile; // where Q, L and SetGropAsIndex save; empty: nowhere
    engine::Ref<engine::GameObject> mainCamrea;
    std::vector<engine::Ref<PillItem>> pillItems;
    MapStruct mapStruct;

    // The map data differs from what was last saved or loaded.
    bool modified = false;
    // What the last command did or why it did nothing, for the status line.
    std::string status;
    // After every command that changed the map data or the pillars on screen.
    engine::Event<void()> changed;

    void TogglePanel();                 // B
    void SaveGroup();                   // Q
    void CreatePillar();                // C
    void Clear();                       // R
    void RemoveGroup();                 // L
    void PreviewGroup();                // P
    void DeletePillar();                // Z
    void MoveCamera(float dx, float dy); // arrows
    // The block of the pillar at this world point: the upper one above the middle of the gap. False when
    // no pillar is there.
    bool BeginBlockDrag(engine::Vector3 world);
    void DragBlockTo(float worldY);
    void EndBlockDrag();
    void GameVive();
    void GamePreView();
    void SetGropAsIndex();
    void ChangeDataOrder();
    // Writes the map data to mapFile; false (logged, in status) when it was not written.
    bool Save();

    // The group list SetGropAsIndex makes, or none with the reason when there are too few groups.
    static std::optional<std::vector<MapStruct>> IndexedGroups(const std::vector<MapStruct>& groups,
                                                               std::string& error);
    // A whole number or a real, the text and nothing else (spaces around it aside).
    static std::optional<int> ParseInt(const std::string& text);
    static std::optional<float> ParseFloat(const std::string& text);
    // Whether one of the panel's text fields has the keyboard.
    bool FieldFocused() const;

protected:
    void Start() override;
    void Update() override;

private:
    // The number in a field, or none with the error logged naming the field.
    std::optional<int> IntField(const engine::Ref<engine::InputField>& field, const char* name);
    PillItem* MakePillar(float x, float y, float upY, float downY);
    void LayOut(const std::vector<int>& ids);
    void Fail(const std::string& message);
    void Done(const std::string& message);
    float HiddenX() const;
    void DragWithPointer();

    struct BlockDrag {
        engine::Ref<PillItem> pill;
        bool upper = true;
        float fromHeight = 0, fromY = 0;
    };
    std::optional<BlockDrag> drag_;

    engine::Tween panelTween_;
};
