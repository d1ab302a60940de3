/*
 * Keeps a list of running GETs, which QuestData fills and OnUpdate empties. Each tick works in two
 * passes: it first moves the finished or late entries into local outcomes, then calls their
 * receivers once the list is consistent again. The list is function-static state, so a shutdown
 * hook ties its content to the engine run.
 */
#include "datanet/HttpQuest.h"

#include <algorithm>

#include "datanet/HttpQuestCache.h"
#include "datanet/internal/Guarded.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace NXBasic::Common {

namespace {

struct QuestState {
    std::vector<HttpQuest::HttpQuestPD> questList = [] {
        std::vector<HttpQuest::HttpQuestPD> list;
        list.reserve(5);
        return list;
    }();
    engine::Engine* hookedEngine = nullptr;
};

QuestState& State() {
    static QuestState state;
    return state;
}

// The lists belong to one engine run: they are dropped when it shuts down.
void HookEngine() {
    engine::Engine& current = engine::Engine::Require();
    // One hook per engine run is enough. The hook resets hookedEngine, so the next run registers
    // its own, even if the new engine has the same address.
    if (State().hookedEngine == &current) return;
    State().hookedEngine = &current;
    current.AddShutdownHook([] {
        State().questList.clear();
        State().hookedEngine = nullptr;
        HttpQuestCache::Clear();
    });
}

} // namespace

bool HttpQuest::QuestData(const std::string& url, std::shared_ptr<IWebCallBack> call) {
    auto& list = State().questList;
    bool pendingUrl =
        std::any_of(list.begin(), list.end(), [&](const HttpQuestPD& q) { return q.url == url; });
    if (pendingUrl) {
        // The refusal concerns this caller alone: the pending entry keeps its own receiver and
        // time-out.
        if (call)
            Halvard::DataNet::internal::Guarded("HttpQuest error", [&] { call->Error(url, kDownloading); });
        return false;
    }
    HookEngine();
    engine::WebRequest request;
    request.url = url;
    // The client's own limit lies past the quest's, so a slow answer is reported as the quest's time-out.
    request.timeoutSeconds = QuestOutTime + 1.0;
    HttpQuestPD entry;
    entry.url = url;
    entry.call = std::move(call);
    entry.www = engine::Engine::Require().web().Start(std::move(request));
    entry.timer = engine::Time::realtimeSinceStartup() + QuestOutTime;
    list.push_back(std::move(entry));
    return true;
}

void HttpQuest::OnUpdate() {
    HttpQuestCache::OnUpdate();
    auto& list = State().questList;
    if (list.empty()) return;
    // One clock reading serves the whole pass, so every entry is judged against the same moment.
    float now = engine::Time::realtimeSinceStartup();
    struct Outcome {
        HttpQuestPD entry;
        std::string error; // empty: success
    };
    std::vector<Outcome> outcomes;
    std::vector<size_t> taken;
    for (size_t i = 0; i < list.size(); ++i) {
        HttpQuestPD& q = list[i];
        if (!q.www) continue;
        // The time-out comes first: an answer that arrives after 5 s is a time-out.
        if (now > q.timer) {
            // The index is noted and the entry moved out, but the list keeps its length while the
            // loop walks it.
            taken.push_back(i);
            outcomes.push_back({std::move(q), kTimedOut});
            break;
        }
        if (!q.www->done) continue;
        taken.push_back(i);
        bool failed = q.www->failed();
        std::string error = failed ? q.www->errorText() : std::string();
        outcomes.push_back({std::move(q), std::move(error)});
        if (failed) break; // one failure per tick
    }
    // Erasing from the back keeps the remaining indices valid: with 0 and 2 taken, 2 goes first
    // and 0 still names the same entry.
    for (auto it = taken.rbegin(); it != taken.rend(); ++it)
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(*it));
    engine::WebBackend& web = engine::Engine::Require().web();
    for (Outcome& o : outcomes) {
        // Only a timed-out entry can still be running here, since the others were taken because
        // they were done. It is aborted even when it has no receiver.
        if (!o.entry.www->done) web.Abort(o.entry.www);
        if (!o.entry.call) continue;
        Halvard::DataNet::internal::Guarded("HttpQuest callback", [&] {
            if (o.error.empty()) {
                std::vector<uint8_t> body(o.entry.www->body.begin(), o.entry.www->body.end());
                o.entry.call->Send(o.entry.url, body);
            } else {
                o.entry.call->Error(o.entry.url, o.error);
            }
        });
    }
}

void HttpQuest::Clear() {
    HttpQuestCache::Clear();
    // The entries are moved to a local list first, so the shared list is already empty while the
    // transfers are aborted.
    auto list = std::move(State().questList);
    State().questList.clear();
    // Without a current engine there is no backend to abort on, and the entries are simply
    // released.
    if (engine::Engine* e = engine::Engine::Current())
        for (auto& q : list)
            if (q.www) e->web().Abort(q.www);
}

size_t HttpQuest::pending() {
    return State().questList.size();
}

} // namespace NXBasic::Common
