/*
 * Fetches one table's JSON through the asset loader and has the record fill itself from it; a
 * missing asset, bad JSON or a ConfigError is logged and gives false, so DownConfig pools only a
 * complete record.
 */
#include "game/config/ConfigManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/Format.h"
#include "game/config/ConfigTool.h"
#include "logging/LogHelper.h"
#include "logging/XDebug.h"

namespace NXBasic::Common {

bool ConfigManager::Load(const std::string& name, IToConfig& record) {
    std::string path = engine::Format("{0}/{1}.json", _path, name);
    engine::AssetHandle asset = _assets ? _assets->LoadAsset(path) : engine::AssetHandle();
    if (!asset) {
        XDebug::LogError("Config path no exists:" + path, LogHelper::PXX);
        return false;
    }
    // With exceptions off, bad JSON comes back as a discarded value; parsing finishes before the
    // asset is released.
    nlohmann::json doc = nlohmann::json::parse(asset.Text(), nullptr, false);
    _assets->Release(asset);
    if (doc.is_discarded()) {
        XDebug::LogError(name + "convert fail!", LogHelper::PXX);
        return false;
    }
    try {
        record.ToConfig(doc);
    } catch (const ConfigError& e) {
        XDebug::LogError(name + ": " + e.what(), LogHelper::PXX);
        return false;
    }
    return true;
}

} // namespace NXBasic::Common
