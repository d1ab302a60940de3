/*
 * Builds the analytics back ends from the configuration assets and passes each event to those its
 * target reaches. Creat makes the component and runs Init, which fills two parallel lists, the
 * back ends and their class names, so one index serves both. Events go through ForEachReached,
 * while the frame, pause and close calls walk the whole list; either way Guarded makes the call,
 * so an exception from one back end does not keep the next from its turn.
 */
#include "analytics/ICMgr.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <set>

#include "analytics/ICMgrRegistry.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace InformationCollection {

namespace {

// The file names of the built-in resources that may hold a configuration asset, sorted.
std::vector<std::string> ResourceFiles() {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error_code overloads a missing or unreadable folder does not throw: ec is set, the
    // loop body never runs and the list comes back empty.
    std::filesystem::directory_iterator it(engine::AssetDatabase::Root() / "Resources", ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::string ext = it->path().extension().string();
        if ((ext == ".json" || ext == ".asset") && it->is_regular_file(ec))
            names.push_back(it->path().filename().string());
    }
    // Directory order is unspecified. Sorting makes the outcome repeatable when two files enable
    // the same class: of a.json and b.json, a.json is tried first.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

ICMgr* ICMgr::Creat() {
    if (_ins) return _ins;
    engine::GameObject& object = engine::GameObject::Create("ICMgr");
    engine::DontDestroyOnLoad(object);
    // Set before Init runs, so a back end that calls Creat() while starting gets this manager
    // instead of making a second one.
    _ins = &object.AddComponent<ICMgr>();
    // The static pointer would otherwise outlive the engine, and a later Creat() would return a
    // destroyed component.
    object.engine().AddShutdownHook([] {
        _ins = nullptr;
        ICMgrRegistry::Reset();
    });
    _ins->Init();
    return _ins;
}

void ICMgr::Init() {
    ICBases_.clear();
    names_.clear();
    for (const std::string& file : ResourceFiles()) {
        std::optional<std::string> text = engine::Resources::LoadText(file);
        if (!text) continue;
        std::unique_ptr<ICConfigBase> config = ICConfigBase::FromJson(*text, file);
        // The configuration is destroyed at the end of this pass, so a back end must copy whatever
        // it needs after its Init returns.
        if (config && config->isEnabled) AddBackEnd(*config, file);
    }
}

void ICMgr::AddBackEnd(const ICConfigBase& config, const std::string& origin) {
    std::string className = config.IcMgrPath();
    // names_ holds only back ends that started. If the first file's back end fails to start, a
    // later file may still supply the same class.
    if (std::find(names_.begin(), names_.end(), className) != names_.end()) {
        engine::Debug::LogWarning("ICMgr: " + origin + " enables a second " + className +
                                  "; the first configuration found is kept and this one is ignored");
        return;
    }
    std::unique_ptr<ICMgrBase> backEnd = ICMgrRegistry::Make(className);
    if (!backEnd) {
        engine::Debug::LogError("ICMgr: " + origin + " names the back end " + className +
                                ", which this program does not have; its events go nowhere");
        return;
    }
    bool ok = false;
    // An exception leaves ok false, so throwing and returning false both end in the back end being
    // dropped.
    try {
        ok = backEnd->Init(config);
    } catch (const std::exception& e) {
        engine::Debug::LogError("ICMgr: " + className + " failed to start: " + e.what());
    } catch (...) {
        engine::Debug::LogError("ICMgr: " + className + " failed to start");
    }
    if (!ok) {
        engine::Debug::LogError("ICMgr: " + className + " is left out: it could not start with " + origin);
        return;
    }
    // Both lists grow together, and only here, which keeps their indices matched. The name is
    // moved last because the messages above still use it.
    ICBases_.push_back(std::move(backEnd));
    names_.push_back(std::move(className));
}

// Takes an index rather than a back end so that a failure can be logged under the matching entry
// of names_.
template <typename F> void ICMgr::Guarded(size_t index, const char* what, F&& call) {
    try {
        call(*ICBases_[index]);
    } catch (const std::exception& e) {
        engine::Debug::LogError("ICMgr: " + names_[index] + "." + what + " failed: " + e.what());
    } catch (...) {
        engine::Debug::LogError("ICMgr: " + names_[index] + "." + what + " failed");
    }
}

template <typename F> void ICMgr::ForEachReached(IcSdkEnum target, const char* what, F&& call) {
    // By index, re-reading the size: a back end may send further events from inside its call.
    for (size_t i = 0; i < ICBases_.size(); ++i)
        if (Reaches(target, ICBases_[i]->GetIcSdkEnum())) Guarded(i, what, call);
}

// Each kind reads only its own fields of the call. The lambdas may capture it by reference because
// they run before this returns.
void ICMgr::FiltrationSdk(const FunctionStruct& call, FunctionStructEnum kind) {
    switch (kind) {
        case FunctionStructEnum::SendEvent_KEY:
            ForEachReached(call.icSdkEnum, "SendEvent", [&](ICMgrBase& b) { b.SendEvent(call.key); });
            break;
        case FunctionStructEnum::SendEvent_KEY_VALUE:
            ForEachReached(call.icSdkEnum, "SendEvent",
                           [&](ICMgrBase& b) { b.SendEvent(call.key, call.value); });
            break;
        case FunctionStructEnum::SendEvent_DICT:
            ForEachReached(call.icSdkEnum, "SendEvent",
                           [&](ICMgrBase& b) { b.SendEvent(call.eventName, call.dict); });
            break;
        case FunctionStructEnum::BuyEvent:
            ForEachReached(call.icSdkEnum, "BuyEvent", [&](ICMgrBase& b) {
                b.BuyEvent(call.commodityName, call.price, call.currencyEnum);
            });
            break;
    }
}

void ICMgr::SendEvent(const std::string& key, IcSdkEnum target) {
    FunctionStruct call;
    call.icSdkEnum = target;
    call.key = key;
    FiltrationSdk(call, FunctionStructEnum::SendEvent_KEY);
}

void ICMgr::SendEvent(const std::string& key, const std::string& value, IcSdkEnum target) {
    FunctionStruct call;
    call.icSdkEnum = target;
    call.key = key;
    call.value = value;
    FiltrationSdk(call, FunctionStructEnum::SendEvent_KEY_VALUE);
}

void ICMgr::SendEvent(const std::string& eventName, const std::map<std::string, std::string>& dict,
                      IcSdkEnum target) {
    // Straight to the back ends that FiltrationSdk would pick: a FunctionStruct would copy the parameters.
    ForEachReached(target, "SendEvent", [&](ICMgrBase& b) { b.SendEvent(eventName, dict); });
}

void ICMgr::BuyEvent(const std::string& commodityName, float price, IcSdkEnum target, CurrencyEnum currency) {
    FunctionStruct call;
    call.icSdkEnum = target;
    call.commodityName = commodityName;
    call.price = price;
    call.currencyEnum = currency;
    FiltrationSdk(call, FunctionStructEnum::BuyEvent);
}

void ICMgr::Close() {
    if (closed_) return;
    // Set before the loop, so a back end that calls Close() from its own Close returns at once,
    // and quitting followed by destruction closes only once.
    closed_ = true;
    for (size_t i = 0; i < ICBases_.size(); ++i)
        Guarded(i, "Close", [](ICMgrBase& b) { b.Close(); });
}

// closed_ is not consulted here, so back ends still get their updates after Close.
void ICMgr::Update() {
    for (size_t i = 0; i < ICBases_.size(); ++i)
        Guarded(i, "OnUpdate", [](ICMgrBase& b) { b.OnUpdate(); });
}

void ICMgr::OnApplicationPause(bool paused) {
    for (size_t i = 0; i < ICBases_.size(); ++i)
        Guarded(i, "OnAppPause", [paused](ICMgrBase& b) { b.OnAppPause(paused); });
}

void ICMgr::OnApplicationQuit() {
    Close();
}

void ICMgr::OnDestroy() {
    Close();
    // The shutdown hook may have cleared the pointer already, and another instance's pointer must
    // stay untouched.
    if (_ins == this) _ins = nullptr;
}

} // namespace InformationCollection
