// The bridge to the app's own Android code: asks the app's utility class for the phone's brand and its
// mobile operator. The instance lives on its own scene object, "NXSDK", kept across scene loads.
//
// A failed Android call (no such class or method, an exception on the Android side) is logged once as a
// warning and answers "", so that no caller and no record ever holds a missing value.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/platform/AndroidJavaObject.h"

namespace NXBasic::SDK {

class NXSDK : public engine::Component {
public:
    // The instance, made on first use; none when no engine runs.
    static NXSDK* Ins();

    std::string GetPhoneBrand();
    std::string GetOperators();

    void Awake() override;

private:
    std::string Ask(const char* method, bool withActivity);

    engine::AndroidJavaObject m_CurrentActivity;
    engine::AndroidJavaObject m_strataTools;
    bool warned_ = false;

    static inline engine::Ref<NXSDK> _ins;
};

} // namespace NXBasic::SDK
