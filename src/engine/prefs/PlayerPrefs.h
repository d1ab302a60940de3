// PlayerPrefs: the static face of the preference store that game code uses.
//
// Every call goes to the store bound with Bind() (the engine binds the one in the data folder at start-up
// and commits it every frame). With nothing bound it works on a process-wide store kept in memory only, so
// code that saves settings also runs in tools and tests without a file. Main thread only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class PrefsStore;

class PlayerPrefs {
public:
    // The store stays owned by the caller and must outlive the binding; Bind(nullptr) returns to the
    // in-memory store.
    static void Bind(PrefsStore* store);
    static PrefsStore& Store();

    static void SetInt(std::string_view key, int32_t value);
    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static bool HasKey(std::string_view key);
    // Room in the bound store for writing these keys later without an allocation (PrefsStore::Reserve).
    static void Reserve(std::initializer_list<std::string_view> keys);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Commits now instead of at the end of the frame; false when the write failed.
    static bool Save();
};

}  // namespace engine
