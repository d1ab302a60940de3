// Loads configuration tables by name through an asset-bundle loader and keeps them, read-only, for the
// manager's life.
//
//   ConfigManager tables("Assets/Tetherorb/Config", loader);
//   std::shared_ptr<const SkinConfig> skins = tables.Get<SkinConfig>("SkinConfig");
//
// Loading "<path>/<name>.json": a missing asset logs "[pxx]Config path no exists:<path>" and a text that is
// not JSON logs "[pxx]<name>convert fail!"; a row that breaks its record's rules (a number of the wrong
// kind, a required key left out, a value out of range) logs "[pxx]<name>: row ...: ..." naming the key. In
// every such case nothing enters the pool, so a table is never half built. Get() of a table that did not
// load throws std::out_of_range; of a table pooled as another type, std::bad_cast.
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "base/MonoSingletion.h"
#include "engine/assets/AssetBundleLoader.h"
#include "game/config/IToConfig.h"

namespace NXBasic::Common {

class ConfigManager {
public:
    ConfigManager(std::string path, engine::AssetBundleLoader* assets)
        : _path(std::move(path)), _assets(assets) {}

    template <typename T> std::shared_ptr<const T> Get(const std::string& name) {
        if (!pool.contains(name)) DownConfig<T>(name);
        auto it = pool.find(name);
        if (it == pool.end()) throw std::out_of_range("ConfigManager: the table " + name + " is not loaded");
        auto typed = std::dynamic_pointer_cast<const T>(it->second);
        if (!typed) throw std::bad_cast();
        return typed;
    }
    // The table named after T's class ("SkinConfig").
    template <typename T> std::shared_ptr<const T> Get() { return Get<T>(detail::ShortTypeName(typeid(T))); }

    // Loads one table into the pool (replacing a pooled one); false, with the error logged, when it fails.
    template <typename T> bool DownConfig(const std::string& name) {
        auto record = std::make_shared<T>();
        if (!Load(name, *record)) return false;
        pool[name] = std::move(record);
        return true;
    }

    bool Has(const std::string& name) const { return pool.contains(name); }
    void Clear() { pool.clear(); }
    const std::string& path() const { return _path; }

private:
    bool Load(const std::string& name, IToConfig& record);

    std::string _path;
    std::map<std::string, std::shared_ptr<const IToConfig>> pool;
    engine::AssetBundleLoader* _assets;
};

} // namespace NXBasic::Common
