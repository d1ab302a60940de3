/*
 * Exercises the logging front end and its sinks. A call on XDebug is filtered by a channel mask,
 * prefixed with the channel's name and passed to the engine's log event, where the test's capture
 * and any LogWriteOut listen side by side. Mask, names and attached sink are shared by the whole
 * process, so tests call LogHelper::Init themselves and the fixture resets that state around each
 * one.
 */
#include "logging/XDebug.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <mutex>

#include <string>
#include <thread>
#include <vector>

#include "logging/LogHelper.h"
#include "logging/LogWriteOut.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

using namespace NXBasic::Common;

namespace {

// The capture is a member, so it is already listening when SetUp runs and still listening in
// TearDown. It counts as one subscriber of the engine's log event, which the subscriber checks
// have to allow for.
class XDebugTest : public ::testing::Test {
protected:
    void SetUp() override {
        XDebug::Reset();
        engine::Debug::SetConsoleEnabled(false);
    }
    void TearDown() override {
        engine::Debug::SetConsoleEnabled(true);
        XDebug::Reset();
    }
    std::vector<test_support::LogCapture::Line> Lines() const { return log_.Lines(); }

private:
    test_support::LogCapture log_;
};

}  // namespace

TEST_F(XDebugTest, NothingIsWrittenBeforeInit) {
    XDebug::LogError("NO GameSetting:Tetherorb", LogHelper::SYS);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(XDebugTest, LinesCarryTheChannelNameInBrackets) {
    LogHelper::Init();
    XDebug::LogError(std::string("NO GameSetting:") + "Tetherorb", LogHelper::SYS);
    XDebug::Log("plain");
    XDebug::LogWarning(42, LogHelper::PXX);
    XDebug::LogFormat(LogHelper::Net, "connect {0} failed", "127.0.0.1:9");
    XDebug::LogErrorFormat(LogHelper::LCC, "{0}+{1}", 1, 2);
    XDebug::Log("both bits", LogHelper::Net | LogHelper::CLIENT_HOT);
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].text, "[sys]NO GameSetting:Tetherorb");
    EXPECT_EQ(lines[0].type, engine::LogType::Error);
    EXPECT_EQ(lines[1].text, "[NoName]plain");
    EXPECT_EQ(lines[1].type, engine::LogType::Log);
    EXPECT_EQ(lines[2].text, "[pxx]42");
    EXPECT_EQ(lines[2].type, engine::LogType::Warning);
    EXPECT_EQ(lines[3].text, "[net]connect 127.0.0.1:9 failed");
    EXPECT_EQ(lines[4].text, "[lcc]1+2");
    EXPECT_EQ(lines[5].text, "[NoName]both bits") << "names are looked up by exact key, not by bit";
}

TEST_F(XDebugTest, ChannelsAreBitsOfTheMask) {
    LogHelper::Init();
    // Sets the mask as a whole, so channels whose bit is missing from it fall silent.
    XDebug::SetLogActive(LogHelper::PXX);
    EXPECT_TRUE(XDebug::Active(LogHelper::LCC)) << "LCC shares the PXX bit";
    EXPECT_FALSE(XDebug::Active(LogHelper::LCX));
    XDebug::Log("hidden", LogHelper::Net);
    XDebug::Log("shown", LogHelper::LCC);
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "[lcc]shown");
}

TEST_F(XDebugTest, KeyNames) {
    LogHelper::Init();
    EXPECT_EQ(XDebug::Key2Name(LogHelper::LCC), "lcc");
    EXPECT_EQ(XDebug::Key2Name(0x30000), "NoName");
    EXPECT_EQ(XDebug::Key2Name(XDebug::kDefaultKey), "NoName");
    // Adding a key that already has a name replaces the name.
    XDebug::AddKeyInfo(LogHelper::SYS, "system");
    EXPECT_EQ(XDebug::Key2Name(LogHelper::SYS), "system");
}

TEST_F(XDebugTest, WriteOutCollectsMessagesFromAnyThreadUntilReleased) {
    LogHelper::Init();
    XDebug::SafeReleaseWriteOut();  // none attached: nothing happens
    XDebug::SetWriteOut(std::make_unique<LogWriteOut>());
    // XDebug owns the sink. This pointer is good only until OnGameOver releases it below.
    LogWriteOut* sink = XDebug::WriteOut();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i) XDebug::LogFormat(LogHelper::Net, "t{0} m{1}", t, i);
        });
    // After the joins the 4 threads have made their 50 calls each, so the 200 items can be
    // expected without further waiting.
    for (auto& t : threads) t.join();
    EXPECT_TRUE(sink->WaitForItems(std::chrono::milliseconds(100)));
    auto items = sink->TakeAll();
    EXPECT_EQ(items.size(), 200u);
    // Which thread came first is open, so only the start of the text is checked.
    EXPECT_EQ(items[0].messageString.rfind("[net]t", 0), 0u);
    EXPECT_EQ(items[0].logType, engine::LogType::Log);
    size_t subscribers = engine::Debug::logMessageReceivedThreaded().Count();
    LogHelper::OnGameOver();
    EXPECT_EQ(XDebug::WriteOut(), nullptr);
    EXPECT_EQ(engine::Debug::logMessageReceivedThreaded().Count(), subscribers - 1);
}

TEST_F(XDebugTest, FileSinkWritesEveryLine) {
    LogHelper::Init();
    test_support::TempFolder folder("log");
    auto path = folder.Path() / "log.txt";
    {
        // Constructing the sink is enough to make it listen; it need not be handed to XDebug. The
        // inner scope destroys it before the file is read, so that both lines have been written
        // out by then.
        LogWriteOut sink(path);
        XDebug::LogError("first", LogHelper::SYS);
        XDebug::Log("second", LogHelper::SYS);
    }
    std::ifstream in(path);
    std::string a, b;
    std::getline(in, a);
    std::getline(in, b);
    EXPECT_NE(a.find("Error [sys]first"), std::string::npos) << a;
    EXPECT_NE(b.find("Log [sys]second"), std::string::npos) << b;
}

TEST_F(XDebugTest, AReleasedSinkIsClosedSignalledAndQueuesNothingMore) {
    LogHelper::Init();
    LogWriteOut sink;
    size_t subscribers = engine::Debug::logMessageReceivedThreaded().Count();
    auto before = std::chrono::system_clock::now();
    XDebug::LogError("kept", LogHelper::SYS);
    EXPECT_TRUE(sink.IsOpen());
    // Release stops new messages but keeps what was queued: TakeAll below still hands out the one
    // line logged before it.
    sink.Release();
    EXPECT_FALSE(sink.IsOpen());
    EXPECT_EQ(engine::Debug::logMessageReceivedThreaded().Count(), subscribers - 1);
    XDebug::LogError("dropped", LogHelper::SYS);
    auto items = sink.TakeAll();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].messageString, "[sys]kept");
    EXPECT_EQ(items[0].logType, engine::LogType::Error);
    EXPECT_GE(items[0].time, before);
    // TakeAll has just emptied the queue and the timeout is zero, so true can only come from the
    // release signal. A writer thread blocked in this wait depends on it to finish.
    EXPECT_TRUE(sink.WaitForItems(std::chrono::milliseconds(0))) << "the release wakes the writer";
}

TEST_F(XDebugTest, ASinkCanBeDestroyedWhileOtherThreadsAreLogging) {
    LogHelper::Init();
    std::atomic<bool> stop{false};
    std::vector<std::thread> loggers;
    for (int t = 0; t < 3; ++t)
        loggers.emplace_back([&] {
            while (!stop) XDebug::Log("busy", LogHelper::Net);
        });
    // A call already inside the sink's handler when it is released must find its queue alive
    // (AddressSanitizer reports the use after free otherwise).
    size_t collected = 0;
    // Each turn subscribes a new sink and destroys it while three threads keep logging, which
    // gives the overlap 200 chances to occur.
    for (int i = 0; i < 200; ++i) {
        LogWriteOut sink;
        // Gives the loggers up to a millisecond to reach this sink. The result is ignored, because
        // an empty turn is fine as long as some turn collects.
        sink.WaitForItems(std::chrono::milliseconds(1));
        collected += sink.TakeAll().size();
    }
    // Has to come before the joins, since the loggers loop until they see it.
    stop = true;
    for (auto& t : loggers) t.join();
    // Without this the test could pass with no message having met a sink.
    EXPECT_GT(collected, 0u);
    EXPECT_EQ(engine::Debug::logMessageReceivedThreaded().Count(), 1u) << "only the test's own capture is left";
}
