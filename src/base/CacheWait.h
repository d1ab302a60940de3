// A cache item that loads nothing: it is done at its frame-th completion check, so it spaces out the
// loading of the items after it.
#pragma once

#include "base/CacheBase.h"

namespace NXBasic::Common {

class CacheWait : public CacheBase {
public:
    CacheWait(std::string key, int frame) : CacheBase(std::move(key)), _frame(frame) {}

    bool IsDone() override { return ++curframe >= _frame; }

private:
    int _frame;
    int curframe = 0;
};

} // namespace NXBasic::Common
