/*
 * Passes the state's update and end on to the cache; clearing is set while Clear unloads the
 * items.
 */
#include "base/LogicBlockBase.h"

namespace NXBasic::Common {

void LogicBlockBase::OnUpdate() {
    StateBase::OnUpdate();
    if (cc) cc->OnUpdate();
}

void LogicBlockBase::OnEnd() {
    StateBase::OnEnd();
    if (!cc) return;
    clearing = true;
    cc->Clear([this] { clearing = false; });
}

} // namespace NXBasic::Common
