// The browser has no alsa-lib: SDL plays through Web Audio, and there is nothing to quiet.
#include "engine/audio/internal/QuietAlsa.h"

namespace engine::internal {

QuietAlsa::QuietAlsa() = default;
QuietAlsa::~QuietAlsa() = default;

} // namespace engine::internal
