// The component every managed window carries: its id while it is open, the window asset it was made
// from, and the layer, depth and closing rule a window class chooses by overriding the virtuals.
//
//   class ShopWindow : public NXBasic::UI::UIBase {
//       NXBasic::UI::UIType UIType() const override { return NXBasic::UI::UIType::WindowUI; }
//       int CloseType() const override { return 1; } // hide on close, reopen without loading again
//   };
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "ui/UIType.h"

namespace NXBasic::UI {

class UIMgr;

class UIBase : public engine::Component {
public:
    // Run when the window closes (by the base OnClose).
    std::function<void()> OnCloseCall;
    // The id while the window is open; a reopened window gets a new one.
    int64_t GUID = 0;
    std::string UIPath;
    UIMgr* mgr = nullptr;

    virtual NXBasic::UI::UIType UIType() const { return UIType::WindowUI; }
    virtual int UIDepth() const { return static_cast<int>(UIType()); }
    // 0: destroyed on close; 1: hidden and kept for reuse. Any other value counts as 0.
    virtual int CloseType() const { return 0; }
    virtual void OnClose() {
        if (OnCloseCall) OnCloseCall();
    }

    void Init(UIMgr* manager) { mgr = manager; }
    // Closes this window through its manager (nothing without one).
    void Close();
    // A window whose depth differs from its layer draws at its depth with a canvas of its own.
    void SetChangeDepth();
};

} // namespace NXBasic::UI
