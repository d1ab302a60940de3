// What the HTTP client costs the main thread: a frame (engine frame plus the transport's tick) with 100
// leaderboard requests in flight on the curl worker, beside the raw twin, the same frame with none.
// The requests go to a local server that accepts and reads but never answers, so they stay in flight.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "datanet/NetMgr.h"
#include "engine/core/Engine.h"
#include "engine/web/CurlWeb.h"

namespace {

using Clock = std::chrono::steady_clock;

// Accepts connections on 127.0.0.1 and keeps them open without a word.
class SilentServer {
public:
    SilentServer() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(fd_, 256);
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] {
            while (!stop_) {
                int c = accept(fd_, nullptr, nullptr);
                if (c >= 0) clients_.push_back(c);
            }
        });
    }
    ~SilentServer() {
        stop_ = true;
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
        thread_.join();
        for (int c : clients_)
            close(c);
    }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::vector<int> clients_;
    std::thread thread_;
};

double FrameMicros(engine::Engine& engine, Halvard::DataNet::NetMgr& net, int frames) {
    auto t0 = Clock::now();
    for (int i = 0; i < frames; ++i) {
        engine.RunFrame();
        net.OnUpdate();
    }
    return std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / frames;
}

void BM_FrameWith100RequestsInFlight(benchmark::State& state) {
    SilentServer server;
    engine::EngineBackends backends;
    backends.web = std::make_unique<engine::CurlWeb>();
    engine::Engine engine({}, std::move(backends));
    Halvard::DataNet::NetMgr net("http://127.0.0.1:" + std::to_string(server.port()) +
                                 "/gamestatic.asmx/GameStaticData");
    net.RegisterListener(2, 6, [](auto) {});
    for (auto _ : state) {
        double idle = FrameMicros(engine, net, 20000);
        for (int i = 0; i < 100; ++i)
            net.Quest(2, 6, std::vector<uint8_t>(64, 'x'));
        // Let the worker connect and send them all.
        for (int i = 0; i < 200; ++i) {
            engine.RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        double busy = FrameMicros(engine, net, 20000);
        state.counters["frame_us_100_in_flight"] = busy;
        state.counters["raw_frame_us_idle"] = idle;
        state.counters["added_us"] = busy - idle;
        state.counters["ratio"] = busy / idle;
        state.counters["in_flight"] = static_cast<double>(net.webchannel().ssPool().size());
        net.Clear();
    }
}

} // namespace

BENCHMARK(BM_FrameWith100RequestsInFlight)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
