/*
 * Turns each analytics event into a scrambled JSON body and POSTs it without making the caller
 * wait. Send builds the body and queues it in waiting_; StartWaiting hands bodies from there to
 * the HTTP client while inFlight_ has room. OnUpdate clears finished transfers and calls
 * StartWaiting again, so it has to keep being called for slots to come free. Init must succeed
 * first, since Send discards events until ready_ is set.
 */
#include "analytics/IcWgrMessage.h"

#include <algorithm>
#include <charconv>

#include "analytics/IcWgrStruct.h"
#include "analytics/IcWgrTool.h"
#include "base/CommonTool.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonText.h"
#include "engine/platform/SystemInfo.h"

namespace IC::IcWgr {

namespace {

// The host ends at the first "/", "?" or "#" after the scheme: "a:80/x" gives "a:80" and passes,
// while "/x" gives an empty host and fails. White space is looked for in the host alone.
bool IsHttpUrl(const std::string& url) {
    for (std::string_view scheme : {"http://", "https://"}) {
        if (!url.starts_with(scheme)) continue;
        std::string_view rest = std::string_view(url).substr(scheme.size());
        std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
        return !host.empty() && host.find_first_of(" \t\r\n") == std::string_view::npos;
    }
    return false;
}

// The record's JSON as IcWgrStruct::ToJson writes it (members in the order of their names), written straight
// into one string when no name or value needs escaping; empty otherwise.
std::string PlainJson(int32_t typeID, std::string_view packageName, std::string_view machine,
                      std::string_view mainKey, std::string_view subKey,
                      const std::map<std::string, std::string>& dict) {
    namespace jt = engine::json_text;
    // Member names, punctuation and a TypeID of up to 11 characters take at most 86 bytes, so 96
    // covers them. Each dictionary entry adds 6 to its texts: four quotes, a colon and a comma.
    size_t size = 96 + packageName.size() + machine.size() + mainKey.size() + subKey.size();
    for (std::string_view s : {packageName, machine, mainKey, subKey})
        if (!jt::IsPlain(s)) return {};
    for (const auto& [key, value] : dict) {
        if (!jt::IsPlain(key) || !jt::IsPlain(value)) return {};
        size += key.size() + value.size() + 6;
    }
    std::string text;
    text.reserve(size);
    text += "{\"Dic\":{";
    bool first = true;
    for (const auto& [key, value] : dict) {
        if (!first) text += ',';
        first = false;
        jt::AppendMember(text, key, value);
    }
    text += "},";
    jt::AppendMember(text, "Machine", machine);
    text += ',';
    jt::AppendMember(text, "MainKey", mainKey);
    text += ',';
    jt::AppendMember(text, "PackageName", packageName);
    text += ',';
    jt::AppendMember(text, "SubKey", subKey);
    text += ",\"TypeID\":";
    // The longest int32_t, -2147483648, has 11 characters, so to_chars cannot run out of room and
    // its error code needs no test.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, typeID).ptr;
    text.append(digits, end);
    text += '}';
    return text;
}

} // namespace

bool IcWgrMessage::Init(int32_t typeID_, const std::string& url_) {
    if (!IsHttpUrl(url_)) {
        engine::Debug::LogError("IcWgrMgr: the Url \"" + url_ +
                                "\" is not an http or https address; the maker's endpoint gets no events");
        return false;
    }
    typeID = typeID_;
    url = url_;
    // Must be set before the Send below, which would otherwise return at once and lose the
    // GameLogin record.
    ready_ = true;
    using NXBasic::Common::CommonTool;
    Send(std::string(IcWgrConst::GameLogin), "",
         {{std::string(IcWgrConst::PhoneModel), CommonTool::GetPhoneBrand()},
          {std::string(IcWgrConst::SystemBuild), engine::SystemInfo::operatingSystem()},
          {std::string(IcWgrConst::TeleOperators), CommonTool::GetOperators()}});
    return true;
}

void IcWgrMessage::Send(const std::string& mainKey, const std::string& subKey,
                        const std::map<std::string, std::string>& dict) {
    if (!ready_) return;
    // Tested before the body is built, so a full queue costs no JSON work. Nothing clears
    // dropWarned_, which keeps the warning to one per object, while failures_ counts each dropped
    // record.
    if (waiting_.size() >= kMaxWaiting) {
        if (!dropWarned_)
            engine::Debug::LogWarning("IcWgrMgr: " + std::to_string(kMaxWaiting) +
                                      " records are waiting for the endpoint; newer records are dropped");
        dropWarned_ = true;
        ++failures_;
        return;
    }
    const std::string packageName = engine::SystemInfo::applicationIdentifier();
    const std::string& machine = NXBasic::Common::CommonTool::GetMachineID();
    std::string body = PlainJson(typeID, packageName, machine, mainKey, subKey, dict);
    // A finished record has at least its braces, so empty means that some text needed escaping;
    // the slower JSON library then builds the body.
    if (body.empty()) {
        IcWgrStruct record;
        record.PackageName = packageName;
        record.TypeID = typeID;
        record.Machine = machine;
        record.MainKey = mainKey;
        record.SubKey = subKey;
        record.Dic = dict;
        body = record.ToJson();
    }
    IcWgrTool::Scramble(body);
    waiting_.push_back(std::move(body));
    StartWaiting();
}

void IcWgrMessage::StartWaiting() {
    engine::Engine* engine = engine::Engine::Current();
    // Without a running engine the bodies stay queued for a later call.
    if (!engine) return;
    while (!waiting_.empty() && inFlight_.size() < kMaxInFlight) {
        engine::WebRequest request;
        request.method = "POST";
        request.url = url;
        request.body = std::move(waiting_.front());
        request.timeoutSeconds = kTimeoutSeconds;
        request.maxAnswerBytes = 64 * 1024;
        waiting_.pop_front();
        inFlight_.push_back(engine->web().Start(std::move(request)));
    }
}

void IcWgrMessage::OnUpdate() {
    // Running transfers move to the front, finished ones to the back, where they are read before
    // being erased. StartWaiting comes last to use the freed slots: with 64 in flight, 3 done and
    // 10 waiting, 61 stay, 3 start and 7 wait.
    auto finished = std::partition(inFlight_.begin(), inFlight_.end(),
                                   [](const std::shared_ptr<engine::WebTransfer>& t) { return !t->done; });
    for (auto it = finished; it != inFlight_.end(); ++it) {
        if (!(*it)->failed()) continue;
        if (failures_ == 0)
            engine::Debug::LogWarning("IcWgrMgr: a record to " + url + " was lost (" + (*it)->errorText() +
                                      "); later losses are not logged");
        ++failures_;
    }
    inFlight_.erase(finished, inFlight_.end());
    StartWaiting();
}

} // namespace IC::IcWgr
