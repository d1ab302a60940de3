// The browser's HTTP backend against the server that serves this page (tests/web/fetch_run.mjs):
//   timeout   a request the server holds without an answer ends at its time-out
//   declared  an answer whose declared length is over the cap ends as an error
//   streamed  an endless answer ends as an error once it passes the cap, and the browser stops reading it
//   fits      an answer of exactly the cap arrives whole
//   abort     an abort is final at once; the request is ended, not left running
//   dropped   a transfer let go of is ended at the next poll
//   shutdown  a backend shut down aborts what runs and refuses what comes after
// The held requests are ended only once the page's Module.proceed is set (the test sets it when the server
// holds all of them), so that nothing depends on how fast the requests travel. One JSON line per request,
// then "checked".
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/WebBackend.h"
#include "engine/web/WebBackends.h"

namespace {

constexpr size_t kCap = 64 * 1024;

struct Case {
    std::string name;
    std::shared_ptr<engine::WebTransfer> transfer;
    std::string atAbort; // the transfer right after Abort or Shutdown
};

struct Check {
    std::unique_ptr<engine::WebBackend> web = engine::CreatePlatformWeb();
    std::unique_ptr<engine::WebBackend> closing = engine::CreatePlatformWeb(); // the one that is shut down
    std::vector<Case> cases;
    std::shared_ptr<engine::WebTransfer> dropped;
    std::shared_ptr<engine::WebTransfer> afterShutdown;
    bool proceeded = false;
    bool printed = false;
};

std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) continue;
        out += c;
    }
    return out;
}

std::string Json(const std::string& name, const engine::WebTransfer& t) {
    return "{\"name\":\"" + name + "\",\"done\":" + (t.done ? "true" : "false") +
           ",\"aborted\":" + (t.aborted ? "true" : "false") + ",\"status\":" + std::to_string(t.status) +
           ",\"error\":\"" + Escaped(t.error) + "\",\"bodyBytes\":" + std::to_string(t.body.size()) +
           ",\"bodyFirst\":\"" + Escaped(t.body.substr(0, 1)) + "\"}";
}

std::shared_ptr<engine::WebTransfer> Get(engine::WebBackend& web, const std::string& path, double timeout) {
    engine::WebRequest request;
    request.url = path;
    request.timeoutSeconds = timeout;
    request.maxAnswerBytes = kCap;
    return web.Start(std::move(request));
}

Case& Named(Check& check, const std::string& name) {
    for (Case& c : check.cases)
        if (c.name == name) return c;
    check.cases.push_back({name, nullptr, {}});
    return check.cases.back();
}

void Step(void* arg) {
    Check& check = *static_cast<Check*>(arg);
    check.web->PollFinished();
    check.closing->PollFinished();
    if (!check.proceeded && EM_ASM_INT({ return Module.proceed ? 1 : 0; })) {
        check.proceeded = true;
        Case& aborted = Named(check, "abort");
        check.web->Abort(aborted.transfer);
        aborted.atAbort = Json("abort at once", *aborted.transfer);
        check.dropped.reset();
        check.closing->Shutdown();
        Case& shut = Named(check, "shutdown");
        shut.atAbort = Json("shutdown at once", *shut.transfer);
        check.afterShutdown = Get(*check.closing, "/hold/late", 30.0);
    }
    if (!check.proceeded || check.printed) return;
    for (const Case& c : check.cases)
        if (!c.transfer->done) return;
    for (const Case& c : check.cases) {
        std::printf("%s\n", Json(c.name, *c.transfer).c_str());
        if (!c.atAbort.empty()) std::printf("%s\n", c.atAbort.c_str());
    }
    std::printf("%s\n", Json("late", *check.afterShutdown).c_str());
    std::printf("checked\n");
    check.printed = true;
}

} // namespace

int main() {
    static Check check;
    Named(check, "timeout").transfer = Get(*check.web, "/hold/timeout", 0.5);
    Named(check, "declared").transfer = Get(*check.web, "/declared", 30.0);
    Named(check, "streamed").transfer = Get(*check.web, "/streamed", 30.0);
    Named(check, "fits").transfer = Get(*check.web, "/fits", 30.0);
    Named(check, "abort").transfer = Get(*check.web, "/hold/abort", 30.0);
    Named(check, "shutdown").transfer = Get(*check.closing, "/hold/shutdown", 30.0);
    check.dropped = Get(*check.web, "/hold/dropped", 30.0);
    emscripten_set_main_loop_arg(Step, &check, 0, 1);
    return 0;
}
