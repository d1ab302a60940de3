/*
 * Both engine hooks end in the same call, PlayerPrefs::Save().
 */
#include "engine/prefs/PrefsSystem.h"

#include "engine/prefs/PlayerPrefs.h"

namespace engine {

void PrefsSystem::EndOfFrame() { PlayerPrefs::Save(); }
void PrefsSystem::Shutdown() { PlayerPrefs::Save(); }

}  // namespace engine
