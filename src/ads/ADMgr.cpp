/*
 * Builds network managers and ad units from factories found by name, and runs the units' lifetime.
 * Creat picks a manager class and starts it, which loads the configuration; CreatAD then pairs a
 * free configuration entry with a new unit and starts its load. OnUpdate advances the units and
 * removes those marked for clearing, while Clear unloads the whole list. The registry is one map
 * shared by all managers, but each manager keeps its own copy of the unit factories it has looked
 * up.
 */
#include "ads/ADMgr.h"

#include "ads/MSynchronizationContext.h"
#include "ads/internal/ClassRegistry.h"
#include "engine/assets/Resources.h"
#include "engine/core/Format.h"

namespace NXBasic::AD {

namespace internal {

std::map<std::string, ClassFactory, std::less<>>& Classes() {
    static auto classes = BuiltInClasses();
    return classes;
}

void ResetClasses() {
    Classes() = BuiltInClasses();
}

std::map<std::string, ADConfig::Reader, std::less<>>& ConfigReaders() {
    static auto readers = BuiltInConfigReaders();
    return readers;
}

} // namespace internal

// "UnionConfig", for example, selects the reader of that name and the text asset
// "UnionConfig_Android"; if either is missing the result is null.
std::unique_ptr<ADConfig> ADConfig::LoadAsset(const std::string& name) {
    auto& readers = internal::ConfigReaders();
    auto reader = readers.find(name);
    if (reader == readers.end()) return nullptr;
    auto text = engine::Resources::LoadText(name + "_Android");
    if (!text) return nullptr;
    return reader->second(*text);
}

ADMgr::~ADMgr() = default;

std::shared_ptr<ADMgr> ADMgr::Creat(ADMgrType type) {
    std::string_view kind = ADMgrTypeName(type);
    if (kind.empty()) return nullptr;
    auto& classes = internal::Classes();
    auto it = classes.find("NXBasic.AD.ADMgr_" + std::string(kind));
    if (it == classes.end()) return nullptr;
    // Managers and units share the map, so a name registered with a unit factory is refused here.
    auto* factory = std::get_if<ManagerFactory>(&it->second);
    if (!factory) return nullptr;
    auto mgr = (*factory)();
    if (!mgr) return nullptr;
    // Set first, because OnInit builds the configuration name from it.
    mgr->m_type = type;
    mgr->OnInit();
    return mgr;
}

void ADMgr::RegisterClass(std::string name, ManagerFactory factory) {
    internal::Classes()[std::move(name)] = std::move(factory);
}

void ADMgr::RegisterClass(std::string name, UnitFactory factory) {
    internal::Classes()[std::move(name)] = std::move(factory);
}

bool ADMgr::UnregisterClass(const std::string& name) {
    return internal::Classes().erase(name) > 0;
}

void ADMgr::ResetClasses() {
    internal::ResetClasses();
}

void ADMgr::OnInit() {
    adItems.clear();
    adconfig = ADConfig::LoadAsset(std::string(ADMgrTypeName(m_type)) + "Config");
}

ADType ADMgr::GetADType(const std::string& id) {
    if (!adconfig) return ADType::None;
    if (!TypeDic) {
        TypeDic.emplace();
        // Relies on None to Banner being consecutive enum values; a kind added after Banner would
        // not be scanned.
        for (int k = static_cast<int>(ADType::None); k <= static_cast<int>(ADType::Banner); ++k) {
            auto kind = static_cast<ADType>(k);
            if (auto* info = adconfig->GetADInfo(kind))
                for (const auto& entry : *info)
                    (*TypeDic)[entry.adUnitId] = kind;
        }
    }
    auto it = TypeDic->find(id);
    return it == TypeDic->end() ? ADType::None : it->second;
}

ADMgr::UnitFactory* ADMgr::OnCreatAD(ADType type) {
    auto cached = ADTypeCache.find(type);
    if (cached == ADTypeCache.end()) {
        ++unitClassLookups_;
        // A miss is stored too, as an empty optional, so a class registered or removed after the
        // first lookup of its kind does not change this manager.
        std::optional<UnitFactory> found;
        std::string_view kind = ADTypeClassName(type);
        if (!kind.empty()) {
            auto& classes = internal::Classes();
            auto it = classes.find(
                engine::Format(ADCLASSNAMEFORMAT, std::string(kind), std::string(ADMgrTypeName(m_type))));
            if (it != classes.end())
                if (auto* f = std::get_if<UnitFactory>(&it->second)) found = *f;
        }
        cached = ADTypeCache.emplace(type, std::move(found)).first;
    }
    // Points into the map's node, which later insertions do not move.
    return cached->second ? &*cached->second : nullptr;
}

std::shared_ptr<ADBase> ADMgr::CreatAD(ADType type, const std::string& id) {
    if (!adconfig) return nullptr;
    auto* info = adconfig->GetADInfo(type);
    if (!info) return nullptr;
    ADConfig::ADStruct* entry = nullptr;
    for (auto& e : *info)
        if (!e.used && (id.empty() || e.adUnitId == id)) {
            entry = &e;
            break;
        }
    if (!entry) return nullptr;
    UnitFactory* factory = OnCreatAD(type);
    if (!factory) return nullptr;
    auto unit = (*factory)();
    if (!unit) return nullptr;
    unit->Init(type);
    unit->m_mgr = this;
    unit->m_cfg = entry;
    unit->id_ = entry->adUnitId;
    // Taken only once the unit exists, so a failed creation leaves the entry free.
    entry->used = true;
    adItems.push_back(unit);
    unit->OnLoad_();
    return unit;
}

void ADMgr::OnUpdate() {
    MSynchronizationContext::Instance().Update();
    // Units may be added (a new configuration) or the list cleared by what their updates call.
    for (size_t i = 0; i < adItems.size(); ++i) {
        std::shared_ptr<ADBase> unit = adItems[i];
        if (unit->clear_) {
            // Taken off the list before unloading, so a Clear called from OnUnLoad_ does not
            // unload it twice. At index 0 the decrement wraps, and the loop's increment brings it
            // back to 0.
            adItems.erase(adItems.begin() + static_cast<std::ptrdiff_t>(i));
            --i;
            unit->OnUnLoad_();
            unit->m_mgr = nullptr;
        } else {
            unit->OnUpdate_();
        }
    }
}

void ADMgr::Clear() {
    // Moved out first, so code called by an unload sees an empty list and cannot disturb this
    // loop.
    auto units = std::move(adItems);
    adItems.clear();
    for (auto& unit : units) {
        unit->OnUnLoad_();
        unit->m_mgr = nullptr;
    }
}

void ADMgr::SendStatistic(int state, ADType adtype, const std::string& id) {
    if (OnStatistic) OnStatistic(m_type, adtype, id, state);
}

} // namespace NXBasic::AD
