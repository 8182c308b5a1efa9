#include "audio/SilentAudioSystem.hpp"
#include "audio/Sound.hpp"
#include "audio/SoundThread.hpp"
#include "support/TraceCapture.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <iterator>
#include <future>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;
using audio::SilentAudioSystem;

constexpr std::chrono::milliseconds answerLimit = 50ms;
// An answering layer takes this long to open or close, and is given far more.
constexpr std::chrono::milliseconds answerDelay = 20ms;
constexpr std::chrono::seconds generousLimit = 10s;
// Only turns a wait without bound into a failure instead of a hung test.
constexpr std::chrono::seconds hangDetection = 30s;

// Holds the audio layer inside its opening (the device count) or its closing
// (its destructor) until the test lets go, as a sound server that is slow or
// never answers would; counts the layers that exist.
struct AudioGate {
    std::mutex mutex;
    std::condition_variable changed;
    bool openingHeld = false;
    bool closingHeld = false;
    int layers = 0;

    void waitWhile(const bool& held)
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&held] { return !held; });
    }
    void letGo(bool& held)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        held = false;
        changed.notify_all();
    }
    void count(int change)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        layers += change;
        changed.notify_all();
    }
    int layerCount()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return layers;
    }
    // Waits until every layer is gone; false if one never goes.
    bool waitUntilNoLayers()
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, hangDetection, [this] { return layers == 0; });
    }
};

AudioGate gate;

// Lets go of the hold after the answer delay, from a thread of its own.
std::thread answerLater(bool& held)
{
    return std::thread([&held] {
        std::this_thread::sleep_for(answerDelay);
        gate.letGo(held);
    });
}

class GatedAudioSystem : public SilentAudioSystem {
public:
    GatedAudioSystem() { gate.count(+1); }
    ~GatedAudioSystem() override
    {
        gate.waitWhile(gate.closingHeld);
        gate.count(-1);
    }
    audio::Result getNumDrivers(int* count) override
    {
        gate.waitWhile(gate.openingHeld);
        return SilentAudioSystem::getNumDrivers(count);
    }
};

audio::Result createGatedSystem(std::unique_ptr<audio::AudioSystem>* system)
{
    *system = std::make_unique<GatedAudioSystem>();
    return audio::Ok;
}

bool usesGatedLayer(const Sound& sound)
{
    return dynamic_cast<GatedAudioSystem*>(sound.system.get()) != nullptr;
}

// The threads of this process that the system still runs.
std::size_t runningThreads()
{
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return std::size_t(std::distance(tasks, std::filesystem::directory_iterator()));
}

class SoundThread : public testing::Test {
protected:
    void SetUp() override { threadsBefore = runningThreads(); }

    // Lets every held layer go and waits until the threads that were left
    // with them have ended, so that no test leaves a thread that is still
    // ending behind (the leak check at the process's exit reads every thread).
    void TearDown() override
    {
        gate.letGo(gate.openingHeld);
        gate.letGo(gate.closingHeld);
        EXPECT_TRUE(gate.waitUntilNoLayers()) << "a sound layer was never closed";
        const auto start = std::chrono::steady_clock::now();
        while (runningThreads() > threadsBefore && std::chrono::steady_clock::now() - start < hangDetection)
            std::this_thread::sleep_for(1ms);
        EXPECT_EQ(runningThreads(), threadsBefore) << "a sound thread did not end once its layer answered";
    }

    std::size_t threadsBefore = 0;
};

TEST_F(SoundThread, ALayerThatAnswersInTimeIsWaitedForWhenOpenedAndClosed)
{
    gate.openingHeld = true;
    gate.closingHeld = true;
    TraceCapture trace;
    std::thread openingAnswer = answerLater(gate.openingHeld);
    std::unique_ptr<Sound> sound = openSound(createGatedSystem, generousLimit);
    openingAnswer.join();
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(usesGatedLayer(*sound)) << "the game did not wait for the opening";
    EXPECT_FLOAT_EQ(sound->musicVolume, 0.1f) << "the set-up ran to its end";

    std::thread closingAnswer = answerLater(gate.closingHeld);
    closeSound(std::move(sound), generousLimit);
    EXPECT_EQ(gate.layerCount(), 0) << "the close returned before the layer was gone";
    closingAnswer.join();
    EXPECT_EQ(trace.text(), "");
}

TEST_F(SoundThread, ALayerStuckWhileOpeningLeavesTheGameASilentSound)
{
    gate.openingHeld = true;
    TraceCapture trace;
    auto opening = std::async(std::launch::async, [] { return openSound(createGatedSystem, answerLimit); });
    const bool returned = opening.wait_for(hangDetection) == std::future_status::ready;
    gate.letGo(gate.openingHeld);
    ASSERT_TRUE(returned) << "the game waited for the stuck audio layer";

    std::unique_ptr<Sound> sound = opening.get();
    ASSERT_NE(sound, nullptr);
    EXPECT_FALSE(usesGatedLayer(*sound));
    EXPECT_NE(dynamic_cast<SilentAudioSystem*>(sound->system.get()), nullptr);
    // The match plays on it as on any sound.
    sound->playBackgroundMusic();
    sound->playTrapSound();
    sound->update();
    EXPECT_EQ(trace.text(), "The sound did not open within 50 ms; the game goes on without sound.\n");
}

TEST_F(SoundThread, ALayerStuckWhileClosingIsLeftBehind)
{
    gate.closingHeld = true;
    std::unique_ptr<Sound> sound = openSound(createGatedSystem, generousLimit);
    ASSERT_TRUE(usesGatedLayer(*sound));

    TraceCapture trace;
    auto closing = std::async(std::launch::async,
                              [&sound] { closeSound(std::move(sound), answerLimit); });
    const bool returned = closing.wait_for(hangDetection) == std::future_status::ready;
    EXPECT_EQ(gate.layerCount(), 1) << "the layer closed although it was held";
    gate.letGo(gate.closingHeld);
    ASSERT_TRUE(returned) << "the game waited for the stuck audio layer";
    EXPECT_EQ(trace.text(), "The sound did not close within 50 ms; the game ends without waiting for it.\n");
}

} // namespace
