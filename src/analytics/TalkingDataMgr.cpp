/*
 * Passes events to the static TalkingDataGA interface. Init starts the SDK session and then
 * attaches an account to it, and Close ends the session and forgets the account.
 */
#include "analytics/TalkingDataMgr.h"

#include "analytics/TalkingDataConfig.h"
#include "sdk/talkingdata/TalkingDataGA.h"

namespace IC::Analytics {

using talkingdata::TalkingDataGA;

bool TalkingDataMgr::Init(const InformationCollection::ICConfigBase& config) {
    const auto& td = dynamic_cast<const TalkingDataConfig&>(config);
    // The session starts before the device id is read for the account name.
    TalkingDataGA::OnStart(td.Appkey, td.ChannleId);
    account = talkingdata::TDGAAccount::SetAccount(TalkingDataGA::GetDeviceId());
    account->SetAccountType(talkingdata::AccountType::ANONYMOUS);
    return true;
}

void TalkingDataMgr::SendEvent(const std::string& key) {
    TalkingDataGA::OnEvent(key);
}

void TalkingDataMgr::SendEvent(const std::string& key, const std::string& value) {
    // A lone value travels under the fixed name "value", with the event name as the key.
    TalkingDataGA::OnEvent(key, {{"value", value}});
}

void TalkingDataMgr::SendEvent(const std::string& eventName, const std::map<std::string, std::string>& dict) {
    TalkingDataGA::OnEvent(eventName, dict);
}

void TalkingDataMgr::Close() {
    TalkingDataGA::OnEnd();
    // Only the pointer is dropped; this class does not delete the account.
    account = nullptr;
}

} // namespace IC::Analytics
