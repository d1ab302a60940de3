// An engine with the real HTTP client and a manual clock, a test HTTP server on 127.0.0.1, and the
// service side of the transport's wire format (scrambled answers with their key in front).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "datanet/DataNetByteMap.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/web/CurlWeb.h"
#include "logging/LogHelper.h"
#include "logging/XDebug.h"
#include "support/HttpTestServer.h"
#include "support/LogCapture.h"

namespace datanet_test {

inline engine::EngineBackends CurlBackends() {
    engine::EngineBackends backends;
    backends.web = std::make_unique<engine::CurlWeb>();
    return backends;
}

// What the service answers: key and payload, scrambled with the service's send table.
inline std::string ServiceAnswer(uint32_t key, const std::string& payload) {
    std::string plain;
    for (int i = 0; i < 4; ++i)
        plain += static_cast<char>(key >> (8 * i) & 0xff);
    plain += payload;
    for (char& c : plain)
        c = static_cast<char>(Halvard::DataNet::kServiceSendByteMap[static_cast<uint8_t>(c)]);
    return plain;
}

// What the service reads from a request body.
inline std::string ServiceRead(const std::string& body) {
    std::string plain = body;
    for (char& c : plain)
        c = static_cast<char>(Halvard::DataNet::kServiceRecvByteMap[static_cast<uint8_t>(c)]);
    return plain;
}

inline std::vector<uint8_t> Bytes(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

class DataNetTest : public ::testing::Test {
protected:
    DataNetTest() : engine_({.clock = engine::ClockMode::Manual}, CurlBackends()) {
        NXBasic::Common::LogHelper::Init();
        engine::PlayerPrefs::DeleteAll();
    }
    ~DataNetTest() override { NXBasic::Common::XDebug::Reset(); }

    // Runs frames (real time passing) until the condition holds or 10 s pass.
    bool RunUntil(const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Runs frames for a while of real time (for "nothing more happens").
    void RunFor(std::chrono::milliseconds span) {
        auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // One frame, then what the application root ticks each frame (the transports under test).
    void Frame() {
        engine_.RunFrame();
        for (auto& tick : ticks_)
            tick();
    }

    std::vector<std::function<void()>> ticks_;
    test_support::LogCapture log_;
    test_support::HttpTestServer server_; // before the engine: it stops after the client's connections close
    engine::Engine engine_;
};

} // namespace datanet_test
