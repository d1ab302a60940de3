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
    if (ssPool_.empty()) return;
    finished_.clear();
    auto firstPending = std::stable_partition(ssPool_.begin(), ssPool_.end(),
                                              [](const SendStruct& s) { return s.request->done; });
    std::move(ssPool_.begin(), firstPending, std::back_inserter(finished_));
    ssPool_.erase(ssPool_.begin(), firstPending);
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
