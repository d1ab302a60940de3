// The process-wide manager of logic blocks: one block current at a time, a value handed to the next one, and
// the block just left kept while its cache is still being released.
//
//   LogicBlockMgr::AddState(std::make_shared<Battle>());
//   LogicBlockMgr::Parameter() = 3;          // seen by the next block's OnEnter, gone after Goto
//   LogicBlockMgr::Goto("battle");
//   LogicBlockMgr::OnUpdate();              // once per frame, by the application
//
// Main thread only. Reset() forgets everything (a fresh start, for tests).
#pragma once

#include <any>
#include <memory>
#include <string>

#include "base/LogicBlockBase.h"
#include "base/StateMachine.h"

namespace NXBasic::Common {

class LogicBlockMgr {
public:
    static void AddState(std::shared_ptr<LogicBlockBase> block);
    // Switches to the named block and returns the current block. The current block's name changes nothing;
    // an unknown name is reported and changes nothing either (Parameter is kept).
    static LogicBlockBase* Goto(const std::string& name);
    static LogicBlockBase* CurBlock();
    static std::any& Parameter() { return _parameter; }
    static void SetParameter(std::any value) { _parameter = std::move(value); }
    // The block left while it still held cached data, or none.
    static LogicBlockBase* LastCloseBlock() { return lastCloseBlock_.get(); }
    static void OnUpdate();
    static void Reset();

private:
    static StateMachine<std::string>& Machine();

    static inline std::unique_ptr<StateMachine<std::string>> _stateMachine;
    static inline std::any _parameter;
    static inline std::shared_ptr<LogicBlockBase> lastCloseBlock_;
};

} // namespace NXBasic::Common
