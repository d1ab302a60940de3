// Identities of the maker's games and of the stores they are published in.
#pragma once

#include <cstdint>

namespace Halvard::Main {

// Other games of the maker use 1 and 3 to 6; nothing here refers to them.
enum class GameID : int32_t { Tetherorb = 2 };

enum class PlatformID : int32_t { Google = 1, AppStore = 2, TapTap = 3 };

}  // namespace Halvard::Main
