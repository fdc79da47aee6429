// The saver window told that the display went off and on, for real in this
// process: the render thread rests at its stop checks while the display is
// off, and draws on where it left off when it comes back.
#include "ScriptedClock.h"
#include "WinTestSupport.h"
#include "program/ScreenSaver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <vector>

namespace {

using namespace testing_support;

constexpr GUID kConsoleDisplayState = {0x6FE69556, 0x704A, 0x47A0, {0x8F, 0x24, 0xC2, 0x8D, 0x93, 0x6F, 0xDA, 0x47}};
constexpr GUID kPowerSource = {0x5D3E9A59, 0xE9D5, 0x4B00, {0xA6, 0xBD, 0xFF, 0x34, 0xFF, 0x51, 0x65, 0x48}};

// Presents a frame every 20 ms of the frame clock.
class CountingSaver : public ScreenSaver {
public:
    CountingSaver() : ScreenSaver(101) {}
    void Run() override {
        EnsureBackBuffer();
        StartFrameTimer(20);
        for (;;) {
            PresentAll(nullptr);
            ++presents;
            WaitNextFrame();
        }
    }
    BOOL DialogProc(UINT, WPARAM, LPARAM) override { return FALSE; }
    std::atomic<int> presents{0};
};

// Slices of a whole 100 ms at the end: frames here wait 20 ms at most, so
// these are the rest.
std::size_t TrailingRestSlices(const ScriptedClock& clock) {
    const Sleeps slices = clock.SleepsSoFar();
    std::size_t count = 0;
    for (auto it = slices.rbegin(); it != slices.rend() && *it == FramePacer::SliceMs; ++it) ++count;
    return count;
}

LRESULT SendPowerSetting(HWND window, const GUID& setting, DWORD data) {
    alignas(POWERBROADCAST_SETTING) unsigned char bytes[sizeof(POWERBROADCAST_SETTING) + sizeof data]{};
    auto* change = reinterpret_cast<POWERBROADCAST_SETTING*>(bytes);
    change->PowerSetting = setting;
    change->DataLength = sizeof data;
    std::memcpy(change->Data, &data, sizeof data);
    return SendMessageA(window, WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, reinterpret_cast<LPARAM>(change));
}

class DisplayStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        saver.SetFrameClock(clock);
        saver.mode = SaverMode::Preview;
        saver.parent = host.get();
        saver.instance = GetModuleHandleA(nullptr);
        saver.RegisterSaverClass();  // fails harmlessly when already registered
        window = saver.CreateSaverWindow();
        ASSERT_NE(nullptr, window);
        ShowWindow(window, SW_SHOW);
        ASSERT_TRUE(WaitUntil([&] { return saver.presents >= 3; }, 5000));
    }
    void TearDown() override {
        if (IsWindow(window)) DestroyWindow(window);
        DiscardQuitMessage();
    }
    // Until the render thread has rested for a few slices.
    bool WaitForRest(std::size_t slices = 3) {
        return WaitUntil([&] { return TrailingRestSlices(clock) >= slices; }, 5000);
    }

    TestWindow host{10, 10, 80, 60, WS_OVERLAPPEDWINDOW | WS_VISIBLE};
    CountingSaver saver;
    // Virtual time; each sleep also lasts a real millisecond.
    ScriptedClock clock{saver.stopRequested, ScriptedClock::Never(), 1000, 1};
    HWND window = nullptr;
};

TEST_F(DisplayStateTest, WindowAsksForTheDisplayState) {
    EXPECT_TRUE(saver.saverWindow().displayStateNotification) << "no registration for display-state changes";
    DestroyWindow(window);
    EXPECT_FALSE(saver.saverWindow().displayStateNotification);
}

TEST_F(DisplayStateTest, DisplayOffRestsAndDisplayOnDrawsOn) {
    EXPECT_EQ(TRUE, SendPowerSetting(window, kConsoleDisplayState, 0));
    ASSERT_TRUE(WaitForRest(1));
    const int presentsWhenResting = saver.presents;
    ASSERT_TRUE(WaitForRest(6));
    EXPECT_EQ(presentsWhenResting, saver.presents) << "drawn while the display was off";
    EXPECT_TRUE(LockIsFree(saver.drawLock));

    EXPECT_EQ(TRUE, SendPowerSetting(window, kConsoleDisplayState, 1));
    EXPECT_TRUE(WaitUntil([&] { return saver.presents > presentsWhenResting + 3; }, 5000));
    for (const std::uint32_t slice : clock.SleepsSoFar()) EXPECT_LE(slice, FramePacer::SliceMs);
}

TEST_F(DisplayStateTest, StopWhileRestingEndsWithinOneSlice) {
    SendPowerSetting(window, kConsoleDisplayState, 0);
    ASSERT_TRUE(WaitForRest());
    DestroyWindow(window);  // joins the render thread
    EXPECT_FALSE(saver.saverWindow().renderThread);
    EXPECT_LE(clock.SleepsAfterStop(), 1) << "slept on after the stop";
}

TEST_F(DisplayStateTest, OtherPowerMessagesChangeNothing) {
    const struct {
        const char* name;
        WPARAM event;
        const GUID* setting;  // for PBT_POWERSETTINGCHANGE
        DWORD data;
        bool handled;  // answered TRUE without the default handling
    } cases[] = {
        {"suspend", PBT_APMSUSPEND, nullptr, 0, false},
        {"resume", PBT_APMRESUMEAUTOMATIC, nullptr, 0, false},
        {"power source", PBT_POWERSETTINGCHANGE, &kPowerSource, 0, false},
        {"display dimmed", PBT_POWERSETTINGCHANGE, &kConsoleDisplayState, 2, true},
        {"display on", PBT_POWERSETTINGCHANGE, &kConsoleDisplayState, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int presents = saver.presents;
        if (c.setting != nullptr) {
            const LRESULT result = SendPowerSetting(window, *c.setting, c.data);
            if (c.handled) {
                EXPECT_EQ(TRUE, result);
            }
        } else {
            EXPECT_EQ(DefWindowProcA(window, WM_POWERBROADCAST, c.event, 0),
                      SendMessageA(window, WM_POWERBROADCAST, c.event, 0));
        }
        EXPECT_FALSE(saver.displayOff);
        EXPECT_TRUE(WaitUntil([&] { return saver.presents > presents + 3; }, 5000)) << "stopped drawing";
    }
}

}  // namespace
