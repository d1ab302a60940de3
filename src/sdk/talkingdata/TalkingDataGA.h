// A stand-in for the TalkingData game-analytics SDK: the calls the game makes of it (start with an
// application key and a channel, the device id, an account, named events with string parameters, end),
// recorded on this machine instead of sent to the vendor.
//
// Every call becomes one JSON line in "<data folder>/TalkingData/td-YYYY-MM-DD.jsonl" (UTC day of the
// call). A worker thread writes and flushes each line as soon as it is queued, so the caller never waits
// for the disk and a crash loses at most what was still queued, normally the last event. A day's file stops
// growing at its size cap: later lines of that day are dropped, with one warning. Without a data folder
// the SDK records nothing and says so once.
//
//   TalkingDataGA::OnStart(appKey, channel);
//   TDGAAccount* account = TDGAAccount::SetAccount(TalkingDataGA::GetDeviceId());
//   account->SetAccountType(AccountType::ANONYMOUS);
//   TalkingDataGA::OnEvent("GameOver", {{"coin", "12"}});
//   TalkingDataGA::OnEnd();   // writes the end line and waits for the worker
//
// Main thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace talkingdata {

enum class AccountType { ANONYMOUS = 0, REGISTERED = 1 };

class TDGAAccount {
public:
    // The account of this id, made on first use; later calls with the same id return it.
    static TDGAAccount* SetAccount(std::string_view accountId);
    void SetAccountType(AccountType type);
    const std::string& accountId() const { return id_; }
    AccountType accountType() const { return type_; }

private:
    std::string id_;
    AccountType type_ = AccountType::ANONYMOUS;
};

class TalkingDataGA {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // Starts a session; a second start before OnEnd is ignored.
    static void OnStart(std::string_view appKey, std::string_view channelId);
    // The SDK's id of this device: "TD" and 16 hex digits derived from the engine's device identifier.
    static std::string GetDeviceId();
    static void OnEvent(std::string_view eventId, const std::map<std::string, std::string>& parameters = {});
    // Ends the session: the end line is written and the worker has flushed everything when it returns.
    static void OnEnd();
    static bool isStarted();

    // Largest size of one day's file in bytes (default 8 MiB).
    static void SetDailyCap(uintmax_t bytes);
    // The clock that stamps lines and picks the day's file (tests); an empty function: the system clock.
    static void SetClock(Clock clock);
    // The file the lines of this day go to, under a data folder.
    static std::filesystem::path DayFile(const std::filesystem::path& dataFolder,
                                         std::chrono::system_clock::time_point when);
};

} // namespace talkingdata
