/*
 * Answers the audio interface with fixed results and keeps no state, so its calls need no order.
 * openSound falls back to it when the real output takes too long. Set-up and loading report
 * success, while calls that need a device or a channel report InvalidHandle.
 */
#include "audio/SilentAudioSystem.hpp"

namespace audio {

namespace {

// Recent enough that the game's set-up runs through (and finds no device).
constexpr unsigned silentLayerVersion = 0x00050000;

} // namespace

Result createSilentAudioSystem(std::unique_ptr<AudioSystem>* system)
{
    *system = std::make_unique<SilentAudioSystem>();
    return Ok;
}

Result SilentAudioSystem::getVersion(unsigned* version)
{
    *version = silentLayerVersion;
    return Ok;
}

// With no drivers, Sound skips configureDriver and goes straight to the silent output, so the
// device queries below are not reached from there.
Result SilentAudioSystem::getNumDrivers(int* count)
{
    *count = 0;
    return Ok;
}

Result SilentAudioSystem::setOutput(int)
{
    return Ok;
}

Result SilentAudioSystem::getDriverCaps(int, unsigned*, int*, int*)
{
    return InvalidHandle;
}

Result SilentAudioSystem::setSpeakerMode(int)
{
    return Ok;
}

Result SilentAudioSystem::setDSPBufferSize(unsigned, int)
{
    return Ok;
}

Result SilentAudioSystem::getDriverInfo(int, char*, int)
{
    return InvalidHandle;
}

Result SilentAudioSystem::setSoftwareFormat(int, int, int, int, int)
{
    return Ok;
}

Result SilentAudioSystem::init(int, unsigned)
{
    return Ok;
}

Result SilentAudioSystem::createStream(const std::string&, unsigned, SoundHandle* sound)
{
    *sound = 0;
    return Ok;
}

Result SilentAudioSystem::createSound(const std::string&, unsigned, SoundHandle* sound)
{
    *sound = 0;
    return Ok;
}

Result SilentAudioSystem::playSound(int, SoundHandle, bool, ChannelHandle*)
{
    return InvalidHandle;
}

Result SilentAudioSystem::update()
{
    return Ok;
}

// The 0 equals the handle of each track loaded here, so Sound::playMusic takes the track for the
// current one and returns early.
Result SilentAudioSystem::getCurrentSound(ChannelHandle, SoundHandle* sound)
{
    *sound = 0;
    return InvalidHandle;
}

Result SilentAudioSystem::setVolume(ChannelHandle, float)
{
    return InvalidHandle;
}

Result SilentAudioSystem::setMode(ChannelHandle, int)
{
    return InvalidHandle;
}

Result SilentAudioSystem::setPaused(ChannelHandle, bool)
{
    return InvalidHandle;
}

} // namespace audio
