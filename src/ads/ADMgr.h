// One ad network's manager: reads the network's configuration asset, makes its units on request and
// updates them each frame.
//
// Classes are found by name in a registry of factories: managers as "NXBasic.AD.ADMgr_<network>", units as
// "NXBasic.AD.<unit kind>_<network>" (ADCLASSNAMEFORMAT). A name without a class gives none.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/ADBase.h"
#include "ads/ADConfig.h"
#include "ads/ADType.h"

namespace NXBasic::AD {

class ADMgr {
public:
    static constexpr const char* ADCLASSNAMEFORMAT = "NXBasic.AD.{0}_{1}";
    using ManagerFactory = std::function<std::shared_ptr<ADMgr>()>;
    using UnitFactory = std::function<std::shared_ptr<ADBase>()>;

    virtual ~ADMgr();

    // The manager of that network, started (OnInit); none when no class has its name.
    static std::shared_ptr<ADMgr> Creat(ADMgrType type);
    // The registry (main thread). Reset brings back the built-in classes.
    static void RegisterClass(std::string name, ManagerFactory factory);
    static void RegisterClass(std::string name, UnitFactory factory);
    static bool UnregisterClass(const std::string& name);
    static void ResetClasses();

    std::function<void(ADMgrType, ADType, const std::string& id, int state)> OnStatistic;

    // The kind of a unit id in the configuration (the later kind for an id listed twice); None if unlisted.
    ADType GetADType(const std::string& id);
    // A unit for the entry `id` (the first free entry of the kind when `id` is empty), already loading;
    // none without a configuration, a free entry or a unit class. The manager owns the unit.
    std::shared_ptr<ADBase> CreatAD(ADType type, const std::string& id);
    void OnUpdate();
    // Unloads every unit at once.
    virtual void Clear();
    void SendStatistic(int state, ADType adtype, const std::string& id);

    ADMgrType type() const { return m_type; }
    ADConfig* config() const { return adconfig.get(); }
    const std::vector<std::shared_ptr<ADBase>>& items() const { return adItems; }
    // How many unit classes were looked up by name (each kind once).
    int unitClassLookups() const { return unitClassLookups_; }

protected:
    virtual void OnInit();

    ADMgrType m_type = ADMgrType::ADMOB;
    std::vector<std::shared_ptr<ADBase>> adItems;
    std::unique_ptr<ADConfig> adconfig;

private:
    UnitFactory* OnCreatAD(ADType type);

    std::optional<std::map<std::string, ADType>> TypeDic;
    std::map<ADType, std::optional<UnitFactory>> ADTypeCache;
    int unitClassLookups_ = 0;
};

} // namespace NXBasic::AD
