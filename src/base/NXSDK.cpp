/*
 * Creates one persistent scene component on demand and uses it to query Android for device
 * details. Awake obtains the activity and the utility object, and both public getters go through
 * Ask, which turns failures into an empty string. One warning flag is shared by setup and queries.
 */
#include "base/NXSDK.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "logging/LogHelper.h"
#include "logging/XDebug.h"

namespace NXBasic::SDK {

using Common::LogHelper;
using Common::XDebug;

NXSDK* NXSDK::Ins() {
    if (!_ins) {
        if (!engine::Engine::Current()) return nullptr;
        engine::GameObject& object = engine::GameObject::Create("NXSDK");
        engine::DontDestroyOnLoad(object);
        _ins = engine::Ref<NXSDK>(&object.AddComponent<NXSDK>());
    }
    return _ins.Get();
}

void NXSDK::Awake() {
    try {
        engine::AndroidJavaClass player(engine::AndroidBridge::kPlayerClass);
        // Fetched first: if this throws, m_strataTools is never assigned.
        m_CurrentActivity = player.GetStatic<engine::AndroidJavaObject>("currentActivity");
        m_strataTools = engine::AndroidJavaObject(engine::AndroidBridge::kUtilityClass);
    } catch (const engine::AndroidJavaException& e) {
        XDebug::LogWarning(std::string("NXSDK: the Android utility is not available: ") + e.what(),
                           LogHelper::SYS);
        // Also silences Ask, so a failed setup followed by failing queries logs a single warning.
        warned_ = true;
    }
}

std::string NXSDK::GetPhoneBrand() {
    return Ask("getPhoneBrandAndroid", false);
}
std::string NXSDK::GetOperators() {
    return Ask("getPhoneOperatorsAndroid", true);
}

std::string NXSDK::Ask(const char* method, bool withActivity) {
    if (m_strataTools.IsNull()) return {};
    try {
        // The activity is passed only to methods that take it as an argument.
        return withActivity ? m_strataTools.Call<std::string>(method, m_CurrentActivity)
                            : m_strataTools.Call<std::string>(method);
    } catch (const engine::AndroidJavaException& e) {
        if (!warned_)
            XDebug::LogWarning(std::string("NXSDK: ") + method + " failed: " + e.what(), LogHelper::SYS);
        warned_ = true;
        return {};
    }
}

} // namespace NXBasic::SDK
