/*
 * Wraps one state machine, created on first use, and remembers the block last left with cached
 * data. Goto settles the cases that change nothing first, then records the old block, switches and
 * drops the parameter. OnUpdate serves the machine and then the remembered block, which it lets go
 * once that is not clearing.
 */
#include "base/LogicBlockMgr.h"

namespace NXBasic::Common {

StateMachine<std::string>& LogicBlockMgr::Machine() {
    if (!_stateMachine) _stateMachine = std::make_unique<StateMachine<std::string>>();
    return *_stateMachine;
}

void LogicBlockMgr::AddState(std::shared_ptr<LogicBlockBase> block) {
    Machine().AddState(std::move(block));
}

LogicBlockBase* LogicBlockMgr::CurBlock() {
    // Only blocks are ever added to this machine.
    return static_cast<LogicBlockBase*>(Machine().CurState());
}

LogicBlockBase* LogicBlockMgr::Goto(const std::string& name) {
    StateMachine<std::string>& machine = Machine();
    LogicBlockBase* current = CurBlock();
    if (current && current->Id == name) return current;
    if (!machine.HasState(name)) {
        machine.GoState(name); // reports the unknown name
        return current;
    }
    // Recorded before the switch, because leaving the block clears its cache and HaveCache would
    // then be false.
    if (current && current->HaveCache())
        lastCloseBlock_ = std::static_pointer_cast<LogicBlockBase>(machine.FindState(current->Id));
    machine.GoState(name);
    _parameter.reset();
    return CurBlock();
}

void LogicBlockMgr::OnUpdate() {
    Machine().OnUpdate();
    if (!lastCloseBlock_) return;
    if (std::shared_ptr<LogicBlockBase> last = lastCloseBlock_; last->IsClearing())
        last->OnUpdate();
    else
        lastCloseBlock_.reset();
}

void LogicBlockMgr::Reset() {
    _stateMachine.reset();
    _parameter.reset();
    lastCloseBlock_.reset();
}

} // namespace NXBasic::Common
