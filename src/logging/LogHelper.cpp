/*
 * Gives XDebug the channel names and mask at start-up, and has it release its sink at game over.
 */
#include "logging/LogHelper.h"

#include "logging/XDebug.h"

namespace NXBasic::Common {

void LogHelper::Init() {
    XDebug::AddKeyInfo(PXX, "pxx");
    XDebug::AddKeyInfo(LCX, "lcx");
    // Names are looked up by the whole key, so the combined value needs its own entry.
    XDebug::AddKeyInfo(LCC, "lcc");
    XDebug::AddKeyInfo(Net, "net");
    XDebug::AddKeyInfo(CLIENT_HOT, "c_hot");
    XDebug::AddKeyInfo(SYS, "sys");
    XDebug::SetLogActive(ALLLOG);
}

void LogHelper::OnGameOver() { XDebug::SafeReleaseWriteOut(); }

}  // namespace NXBasic::Common
