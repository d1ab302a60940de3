/*
 * Turns the map's JSON text into a checked MapData and back. Load copies an asset's text and hands
 * it to FromJson, which runs Parse for the shape of the JSON and then Check for the rules between
 * groups and diffIndex. A failure in either becomes one problem text that is logged and copied to
 * the caller's error. ToJson writes the same keys that Parse reads. Pillar counts are worked out
 * from the groups on each call, so they follow edits to the data.
 */
#include "game/config/MapData.h"

#include <nlohmann/json.hpp>

#include "engine/core/Format.h"
#include "game/config/ConfigTool.h"
#include "logging/LogHelper.h"
#include "logging/XDebug.h"

using nlohmann::json;
using NXBasic::Common::ConfigError;
using NXBasic::Common::ConfigTool;

namespace {

std::vector<float> Heights(const json& group, const char* key) {
    auto it = group.find(key);
    // A missing list reads as empty here; Check refuses it later, because each group needs at
    // least one height in both lists.
    if (it == group.end()) return {};
    if (!it->is_array()) throw ConfigError(std::string("\"") + key + "\" must be an array of numbers");
    std::vector<float> out;
    for (const json& h : *it) {
        if (!h.is_number())
            throw ConfigError(std::string("\"") + key + "\" must hold numbers, not " + h.dump());
        out.push_back(h.get<float>());
    }
    return out;
}

MapData Parse(std::string_view text) {
    // The last argument turns off the parser's exceptions. Bad text comes back as a discarded
    // value and is reported as ConfigError, the type FromJson catches.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) throw ConfigError("the text is not a JSON object");
    MapData data;
    std::vector<int32_t> index;
    ConfigTool::Read(doc, "diffIndex", index);
    // Without the key, the default boundaries in MapData stay. With it, the size must be tested
    // before the copy, which writes into a fixed array of 7.
    if (doc.contains("diffIndex")) {
        if (index.size() != data.diffIndex.size())
            throw ConfigError("\"diffIndex\" must hold 7 ids, not " + std::to_string(index.size()));
        std::copy(index.begin(), index.end(), data.diffIndex.begin());
    }
    auto groups = doc.find("mapGropData");
    if (groups == doc.end() || !groups->is_array())
        throw ConfigError("\"mapGropData\" must be an array of groups");
    for (size_t i = 0; i < groups->size(); ++i) {
        const json& g = (*groups)[i];
        try {
            ConfigTool::RequireObject(g);
            MapStruct s;
            ConfigTool::ReadRequired(g, "groupID", s.groupID);
            ConfigTool::ReadRequired(g, "count", s.count);
            s.upy = Heights(g, "upy");
            s.downy = Heights(g, "downy");
            data.mapGropData.push_back(std::move(s));
        } catch (const ConfigError& e) {
            // The inner message names only the key, so the list position is put in front of it.
            throw ConfigError("group at list position " + std::to_string(i) + ": " + e.what());
        }
    }
    return data;
}

} // namespace

const MapStruct* MapData::FindGroup(int groupID) const {
    for (const MapStruct& g : mapGropData)
        if (g.groupID == groupID) return &g;
    return nullptr;
}

// Difficulty must be 1 .. 6, since both it and the number below it index diffIndex. With
// boundaries 0, 10, 20, difficulty 2 adds up ids 10 .. 19. An id without a group adds nothing, so
// this also works on data that Check refuses.
int MapData::PillarCount(int difficulty) const {
    int total = 0;
    for (int id = diffIndex[difficulty - 1]; id < diffIndex[difficulty]; ++id)
        if (const MapStruct* g = FindGroup(id)) total += g->count;
    return total;
}

MapData::PillarCounts MapData::Totals() const {
    PillarCounts totals{};
    for (int d = 1; d <= kDifficulties; ++d)
        totals[static_cast<size_t>(d - 1)] = PillarCount(d);
    return totals;
}

std::string MapData::Check(int pillarsOnScreen) const {
    if (mapGropData.empty()) return "the map data has no groups";
    // Groups that no difficulty uses are held to the same rules. Lists longer than count are
    // accepted.
    for (const MapStruct& g : mapGropData) {
        if (g.count < 1)
            return engine::Format("group {0} has count {1}; a group holds at least one pillar", g.groupID,
                                  g.count);
        for (auto [list, name] : {std::pair{&g.upy, "upy"}, std::pair{&g.downy, "downy"}})
            if (static_cast<int>(list->size()) < g.count)
                return engine::Format("group {0} has count {1} but only {2} heights in {3}", g.groupID,
                                      g.count, static_cast<int>(list->size()), name);
    }
    if (diffIndex[0] < 0)
        return engine::Format("diffIndex starts at {0}; group ids start at 0", diffIndex[0]);
    for (int d = 1; d <= kDifficulties; ++d) {
        int first = diffIndex[d - 1], end = diffIndex[d];
        // The end is exclusive, so two equal boundaries already mean a difficulty without ids.
        if (end <= first)
            return engine::Format(
                "difficulty {0} has no group ids (diffIndex {1} then {2}); diffIndex must rise", d, first,
                end);
        for (int id = first; id < end; ++id)
            if (!FindGroup(id))
                return engine::Format("difficulty {0} uses group ids {1} .. {2}, but no group has id {3}", d,
                                      first, end - 1, id);
    }
    // One pass holds more pillars than difficulties 1 to 4 already: difficulties 5 and 6 have pillars of
    // their own, and the pass is what the game counts.
    int all = 0;
    for (int d = 1; d <= kDifficulties; ++d)
        all += PillarCount(d);
    // With pillarsOnScreen at 0 this cannot refuse, since by now each difficulty has at least one
    // pillar.
    if (all < pillarsOnScreen)
        return engine::Format("groups {0} .. {1} hold {2} pillars, fewer than the {3} the map places on screen",
                              diffIndex[0], diffIndex[kDifficulties] - 1, all, pillarsOnScreen);
    return {};
}

std::optional<MapData> MapData::FromJson(std::string_view text, std::string* error, int pillarsOnScreen) {
    std::string problem;
    std::optional<MapData> data;
    try {
        data = Parse(text);
        problem = data->Check(pillarsOnScreen);
    } catch (const ConfigError& e) {
        problem = e.what();
    }
    // When Check refuses, data still holds the parsed map, so success is judged by the empty
    // problem text and not by data.
    if (problem.empty()) return data;
    NXBasic::Common::XDebug::LogError("MapData refused: " + problem, NXBasic::Common::LogHelper::PXX);
    if (error) *error = problem;
    return std::nullopt;
}

std::optional<MapData> MapData::Load(engine::AssetBundleLoader& assets, std::string_view path,
                                     std::string* error, int pillarsOnScreen) {
    engine::AssetHandle asset = assets.LoadAsset(path);
    if (!asset) {
        std::string problem = "no asset at " + std::string(path);
        NXBasic::Common::XDebug::LogError("MapData refused: " + problem, NXBasic::Common::LogHelper::PXX);
        if (error) *error = problem;
        return std::nullopt;
    }
    // Copied into a string of its own, so that parsing does not depend on the asset released on
    // the next line.
    std::string text(asset.Text());
    assets.Release(asset);
    return FromJson(text, error, pillarsOnScreen);
}

std::string MapData::ToJson() const {
    json groups = json::array();
    for (const MapStruct& g : mapGropData)
        groups.push_back({{"groupID", g.groupID}, {"count", g.count}, {"upy", g.upy}, {"downy", g.downy}});
    json doc = {{"diffIndex", diffIndex}, {"mapGropData", std::move(groups)}};
    return doc.dump(1) + "\n";
}
