// ICMgr.SendEvent to both back ends (the TalkingData file and the maker's endpoint on a local service),
// the main thread's cost beside a raw twin that builds the same two texts by hand and queues them, with the
// allocations of the main thread ("allocs") and of the whole process ("allocs_process"); and
// 10,000 events sent within one second of frames, counted at the service and in the file afterwards.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "HttpServer.h"
#include "ServiceHandler.h"
#include "SqliteStorage.h"
#include "TwinBench.h"
#include "analytics/ICMgr.h"
#include "analytics/IcWgrTool.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/platform/Settings.h"
#include "engine/web/CurlWeb.h"
#include "sdk/talkingdata/TalkingDataGA.h"

namespace {

using InformationCollection::ICMgr;
using InformationCollection::IcSdkEnum;
namespace fs = std::filesystem;

const std::map<std::string, std::string> kGameOver{
    {"duration", "41"}, {"energy", "7"}, {"sprint", "2"}, {"coin", "120"}, {"maxscore", "130"}};

// The local service, a data folder and an engine whose ICMgr has both back ends.
struct Rig {
    fs::path folder = fs::temp_directory_path() / ("tetherorb-bench-analytics-" + std::to_string(getpid()));
    std::unique_ptr<tetherorb::services::SqliteStorage> storage;
    std::unique_ptr<tetherorb::services::ServiceHandler> handler;
    std::unique_ptr<tetherorb::services::HttpServer> server;
    std::unique_ptr<engine::Engine> engine;
    ICMgr* mgr = nullptr;

    Rig() {
        fs::remove_all(folder);
        fs::create_directories(folder / "assets" / "Resources");
        fs::copy(fs::path(TETHERORB_SOURCE_DIR) / "assets/Resources/TalkingDataConfig.json",
                 folder / "assets/Resources");
        fs::copy(fs::path(TETHERORB_SOURCE_DIR) / "assets/Resources/IcWgrConfig.json",
                 folder / "assets/Resources");
        storage = std::make_unique<tetherorb::services::SqliteStorage>(folder / "services.db");
        handler = std::make_unique<tetherorb::services::ServiceHandler>(
            *storage, tetherorb::services::HandlerOptions{}, [](const std::string&) {});
        server = std::make_unique<tetherorb::services::HttpServer>(
            *handler, tetherorb::services::ServerOptions{.port = 0});
        server->Start();
        engine::Settings::Set("StatisticsServiceUrl", "http://127.0.0.1:" + std::to_string(server->port()));
        engine::Settings::Set("TalkingDataAppKey", "bench");
        engine::Settings::Set("TalkingDataChannel", "bench");
        engine::AssetDatabase::SetRoot(folder / "assets");
        engine::Application::SetPersistentDataPath(folder / "data");
        engine::EngineBackends backends;
        backends.web = std::make_unique<engine::CurlWeb>();
        engine = std::make_unique<engine::Engine>(engine::EngineOptions{}, std::move(backends));
        mgr = ICMgr::Creat();
    }
    // Frames until every record has reached the service (or ten seconds pass); the rows stored.
    int64_t Drain(int64_t expected) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (storage->CountRows("analytics") < expected && std::chrono::steady_clock::now() < deadline) {
            engine->RunFrame();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return storage->CountRows("analytics");
    }
    int64_t FileLines() {
        engine.reset(); // ends the TalkingData session: every line is in the file
        std::ifstream in(
            talkingdata::TalkingDataGA::DayFile(folder / "data", std::chrono::system_clock::now()));
        int64_t lines = 0;
        for (std::string line; std::getline(in, line);)
            ++lines;
        return lines;
    }
    ~Rig() {
        engine.reset();
        server->Stop();
        fs::remove_all(folder);
    }
};

// The same two texts, built by hand, and handed over as the back ends hand theirs over.
struct RawTwin {
    std::vector<std::string> lines, bodies;
    void Send(const std::string& name, const std::map<std::string, std::string>& dict) {
        std::string params;
        for (const auto& [k, v] : dict)
            params += (params.empty() ? "\"" : ",\"") + k + "\":\"" + v + "\"";
        lines.push_back("{\"kind\":\"event\",\"event\":\"" + name + "\",\"params\":{" + params +
                        "},\"time\":\"2024-01-01T00:00:00.000000Z\"}");
        std::string body = "{\"PackageName\":\"com.halvard.tetherorb\",\"TypeID\":8,\"Machine\":"
                           "\"0123456789abcdef0123456789abcdef\",\"MainKey\":\"" +
                           name + "\",\"SubKey\":\"\",\"Dic\":{" + params + "}}";
        IC::IcWgr::IcWgrTool::Scramble(body);
        bodies.push_back(std::move(body));
    }
};

void BM_SendEventToBothBackEnds(benchmark::State& state) {
    Rig rig;
    RawTwin raw;
    int64_t sent = 1; // GameLogin
    uint64_t mainThreadAllocations = 0;
    twin_bench::MeasureTwin(
        state,
        [&] {
            const uint64_t before = bench_support::AllocationCountThisThread();
            rig.mgr->SendEvent("GameOver", kGameOver, IcSdkEnum::All);
            mainThreadAllocations += bench_support::AllocationCountThisThread() - before;
            ++sent;
        },
        [&] { raw.Send("GameOver", kGameOver); }, "allocs_process");
    // The process's count also takes in the HTTP client's worker and the service answering the POSTs.
    state.counters["allocs"] =
        static_cast<double>(mainThreadAllocations) / static_cast<double>(state.iterations());
    int64_t stored = rig.Drain(sent);
    state.counters["lost_wgr"] = static_cast<double>(sent - stored);
    state.counters["lost_td"] =
        static_cast<double>(sent - 1 - (rig.FileLines() - 4)); // start, account x2, end
}
BENCHMARK(BM_SendEventToBothBackEnds)->Iterations(20000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// 10,000 events over 65 frames of one real second, then frames until the service has them all.
void BM_TenThousandEventsInOneSecond(benchmark::State& state) {
    for (auto _ : state) {
        Rig rig;
        RawTwin raw;
        auto start = std::chrono::steady_clock::now();
        const int frames = 65, perFrame = 10000 / frames + 1;
        int sent = 0;
        double rawSeconds = 0;
        for (int f = 0; f < frames; ++f) {
            for (int i = 0; i < perFrame && sent < 10000; ++i, ++sent)
                rig.mgr->SendEvent("GameOver", kGameOver, IcSdkEnum::All);
            auto r0 = std::chrono::steady_clock::now();
            for (int i = 0; i < perFrame; ++i)
                raw.Send("GameOver", kGameOver);
            rawSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - r0).count();
            rig.engine->RunFrame();
            std::this_thread::sleep_until(start + std::chrono::milliseconds(1000 * (f + 1) / frames));
        }
        int64_t stored = rig.Drain(sent + 1);
        state.counters["delivered_s"] =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["lost_wgr"] = static_cast<double>(sent + 1 - stored);
        state.counters["lost_td"] = static_cast<double>(sent - (rig.FileLines() - 4));
        state.counters["raw_build_ms"] = rawSeconds * 1e3;
    }
}
BENCHMARK(BM_TenThousandEventsInOneSecond)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
