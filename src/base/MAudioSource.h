// One output channel of the audio manager: an audio source on the manager's object and the clip name and
// kind it was last given.
#pragma once

#include <string>

#include "base/AudioMgr.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"

namespace NXBasic::Common {

class MAudioSource {
public:
    std::string clipName;
    AudioMgr::AudioType aType = AudioMgr::AudioType::back;
    engine::Ref<engine::AudioSource> mAS;
    // The fade-out that Stop started, inert when there is none.
    engine::Tween fade;
    // Stops the source at the end of a fade: made once, shared by every fade of the channel.
    engine::Tween::SharedCallback stopAtFadeEnd;

    // The audio source is playing (false once it is gone).
    bool IsPlay() const;
};

} // namespace NXBasic::Common
