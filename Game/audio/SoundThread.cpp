#include "audio/SoundThread.hpp"

#include "audio/SilentAudioSystem.hpp"
#include "audio/Sound.hpp"
#include "base/DebugTrace.hpp"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace {

struct Completion {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
};

// Runs the work on a thread of its own and waits for it at most `limit`.
// True when it finished in time; its thread has then ended too, so no thread
// of the game is left inside the audio library. False when it did not: the
// thread is let go and ends whenever the work does, owning all it touches.
bool finishesWithin(std::function<void()> work, std::chrono::milliseconds limit)
{
    auto completion = std::make_shared<Completion>();
    std::thread worker([completion, work = std::move(work)] {
        work();
        const std::lock_guard<std::mutex> lock(completion->mutex);
        completion->done = true;
        completion->finished.notify_one();
    });
    std::unique_lock<std::mutex> lock(completion->mutex);
    const bool done = completion->finished.wait_for(lock, limit, [&completion] { return completion->done; });
    lock.unlock();
    if (done)
        worker.join();
    else
        worker.detach();
    return done;
}

std::string inMilliseconds(std::chrono::milliseconds limit)
{
    return std::to_string(limit.count()) + " ms";
}

} // namespace

std::unique_ptr<Sound> openSound(audio::AudioSystemFactory createSystem, std::chrono::milliseconds limit)
{
    // Shared with the thread: a sound that opens too late is closed by its
    // own thread when it is done, as the last owner of this slot.
    auto opened = std::make_shared<std::unique_ptr<Sound>>();
    if (finishesWithin([opened, createSystem] { *opened = std::make_unique<Sound>(createSystem); }, limit))
        return std::move(*opened);
    debugTrace("The sound did not open within " + inMilliseconds(limit) + "; the game goes on without sound.");
    return std::make_unique<Sound>(audio::createSilentAudioSystem);
}

void closeSound(std::unique_ptr<Sound> sound, std::chrono::milliseconds limit)
{
    if (sound == nullptr)
        return;
    // std::function needs a copyable closure; the shared slot makes it one.
    auto closing = std::make_shared<std::unique_ptr<Sound>>(std::move(sound));
    if (!finishesWithin([closing] { closing->reset(); }, limit))
        debugTrace("The sound did not close within " + inMilliseconds(limit) +
                   "; the game ends without waiting for it.");
}
