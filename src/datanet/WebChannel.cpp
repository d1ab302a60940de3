/*
 * Each transfer goes into one of two lists, chosen in Send by whether a callback came with it.
 * OnUpdate and Clear move entries into locals before acting on them, so a callback that calls back
 * into the channel never changes a list being walked.
 */
#include "datanet/WebChannel.h"

#include <algorithm>

#include "datanet/internal/Guarded.h"
#include "engine/core/Engine.h"

namespace NXBasic::Common {

WebChannel::~WebChannel() {
    Clear();
}

void WebChannel::Send(const std::string& url, std::vector<uint8_t> data, Callback callback) {
    engine::WebRequest request;
    request.method = "POST";
    request.url = url;
    request.body.assign(data.begin(), data.end());
    request.timeoutSeconds = callback ? kAnswerTimeoutSeconds : kOneWayTimeoutSeconds;
    auto transfer = engine::Engine::Require().web().Start(std::move(request));
    if (callback)
        ssPool_.push_back({std::move(transfer), std::move(callback)});
    else
        oneWay_.push_back(std::move(transfer));
}

void WebChannel::OnUpdate() {
    std::erase_if(oneWay_, [](const auto& t) { return t->done; });
    // Finished entries move out in sending order; the rest close up in place (a frame allocates nothing).
    finished_.clear();
    // Counts the entries that stay and so gives the next free slot. With A, B, C where only B is
    // done, A stays put, B goes to finished_, C moves from slot 2 to slot 1, and kept ends at 2.
    // The test against i avoids moving an entry onto itself.
    size_t kept = 0;
    for (size_t i = 0; i < ssPool_.size(); ++i) {
        if (ssPool_[i].request->done)
            finished_.push_back(std::move(ssPool_[i]));
        else if (kept++ != i)
            ssPool_[kept - 1] = std::move(ssPool_[i]);
    }
    ssPool_.resize(kept);
    if (finished_.empty()) return;
    // Taken out of the list first: a callback may send, or clear the channel.
    auto finished = std::move(finished_);
    for (SendStruct& s : finished) {
        engine::WebTransfer& t = *s.request;
        Halvard::DataNet::internal::Guarded("WebChannel answer", [&] {
            if (t.failed())
                s.callback(t.errorText(), std::nullopt);
            else
                s.callback({}, std::vector<uint8_t>(t.body.begin(), t.body.end()));
        });
    }
    finished.clear();
    if (finished_.empty()) finished_ = std::move(finished); // keep the capacity
}

void WebChannel::Clear() {
    // The destructor comes through here too, so having no engine is accepted: the lists are still
    // emptied and only the aborts are left out.
    engine::Engine* engine = engine::Engine::Current();
    auto pool = std::move(ssPool_);
    auto oneWay = std::move(oneWay_);
    ssPool_.clear();
    oneWay_.clear();
    if (!engine) return;
    for (auto& s : pool)
        engine->web().Abort(s.request);
    for (auto& t : oneWay)
        engine->web().Abort(t);
}

} // namespace NXBasic::Common
