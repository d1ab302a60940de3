/*
 * Asks the audio source itself, after checking that it still exists.
 */
#include "base/MAudioSource.h"

namespace NXBasic::Common {

bool MAudioSource::IsPlay() const {
    engine::AudioSource* source = mAS.Get();
    return source && source->isPlaying();
}

} // namespace NXBasic::Common
