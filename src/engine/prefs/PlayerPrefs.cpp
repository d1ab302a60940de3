/*
 * Forwards each preference call to the store that Store() picks at that moment, so a Bind takes
 * effect from the next call on.
 */
#include "engine/prefs/PlayerPrefs.h"

#include "engine/prefs/PrefsStore.h"

namespace engine {

namespace {

// Null means nothing is bound. The pointer does not own its store, so whoever destroys the store
// has to unbind it first.
PrefsStore* g_bound = nullptr;

PrefsStore& MemoryStore() {
    static PrefsStore store;
    return store;
}

}  // namespace

// Values are not carried over: what was set in the in-memory store stays there and is seen again
// after Bind(nullptr).
void PlayerPrefs::Bind(PrefsStore* store) { g_bound = store; }
PrefsStore& PlayerPrefs::Store() { return g_bound != nullptr ? *g_bound : MemoryStore(); }

void PlayerPrefs::SetInt(std::string_view key, int32_t value) { Store().SetInt(key, value); }
int32_t PlayerPrefs::GetInt(std::string_view key, int32_t defaultValue) {
    return Store().GetInt(key, defaultValue);
}
void PlayerPrefs::SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return Store().GetFloat(key, defaultValue);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Store().GetString(key, defaultValue);
}
bool PlayerPrefs::HasKey(std::string_view key) { return Store().HasKey(key); }
void PlayerPrefs::Reserve(std::initializer_list<std::string_view> keys) { Store().Reserve(keys); }
void PlayerPrefs::DeleteKey(std::string_view key) { Store().DeleteKey(key); }
void PlayerPrefs::DeleteAll() { Store().DeleteAll(); }
bool PlayerPrefs::Save() { return Store().Commit(); }

}  // namespace engine
