/*
 * Plays music and effects through SDL2_mixer behind small integer handles. The set-up calls store
 * the wished format, init opens the device and creates one voice per mixer channel, and only after
 * that can sounds be loaded. playSound claims a voice, and the first unpause starts it with the
 * volume and looping recorded by then. The voice records shadow the mixer's own state, and update
 * clears those whose sound has ended.
 */
#include "audio/MixerAudioSystem.hpp"

#include "base/DebugTrace.hpp"
#include "base/Platform.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cstdio>
#include <algorithm>

namespace audio {

namespace {

constexpr unsigned layerVersion = 0x00050000;
constexpr int mixerVolumeScale = MIX_MAX_VOLUME; // the mixer's volume for 1.0

// The console belongs to the game: SDL's own log lines go to the debug
// trace instead of stderr, as do the system sound library's.
void traceSdlLog(void*, int, SDL_LogPriority, const char* message)
{
    debugTrace(std::string("SDL: ") + message);
}

// Runs from the constructor, so the redirection is in place before this layer makes its first
// device call.
void keepConsoleQuiet()
{
    traceSystemSoundMessages();
    SDL_LogSetOutputFunction(traceSdlLog, nullptr);
}

int speakerModeOfChannels(int channels)
{
    switch (channels) {
    case 1:
        return SpeakerMono;
    case 4:
        return SpeakerQuad;
    case 6:
        return Speaker5Point1;
    case 8:
        return Speaker7Point1;
    default:
        return SpeakerStereo; // also when the device does not say
    }
}

// Channel count of a speaker mode; 0 for modes the mixer cannot output.
int channelsOfSpeakerMode(int speakerMode)
{
    switch (speakerMode) {
    case SpeakerMono:
        return 1;
    case SpeakerStereo:
        return 2;
    case SpeakerQuad:
        return 4;
    case Speaker5Point1:
        return 6;
    case Speaker7Point1:
        return 8;
    // SpeakerRaw and SpeakerSurround end here. The 0 makes init answer OutputCreateBuffer, which
    // leads Sound to try again in stereo.
    default:
        return 0;
    }
}

} // namespace

Result createMixerAudioSystem(std::unique_ptr<AudioSystem>* system)
{
    *system = std::make_unique<MixerAudioSystem>();
    return Ok;
}

MixerAudioSystem::MixerAudioSystem()
{
    keepConsoleQuiet();
}

// The order matters: playback stops first, then the loaded data is freed while the mixer is still
// open, and the device closes last. The subsystem is quit even if init never opened a device,
// because the driver queries may have started it.
MixerAudioSystem::~MixerAudioSystem()
{
    if (audioOpen) {
        Mix_HaltMusic();
        Mix_HaltChannel(-1);
    }
    for (LoadedSound& loaded : sounds) {
        if (loaded.music != nullptr)
            Mix_FreeMusic(loaded.music);
        if (loaded.chunk != nullptr)
            Mix_FreeChunk(loaded.chunk);
    }
    if (audioOpen)
        Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Starts SDL audio on first need, so queries and init may come in any order. The check keeps
// repeated calls from raising SDL's reference count, which one quit could then not bring down to
// zero.
bool MixerAudioSystem::openAudioSubsystem()
{
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0)
        return true;
    // SDL would turn Ctrl+C and SIGTERM into quit events that nobody reads;
    // the game catches those signals itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

Result MixerAudioSystem::getVersion(unsigned* version)
{
    *version = layerVersion;
    return Ok;
}

// SDL answers -1 when it cannot list the devices. That and a failed start both count as 0, which
// makes Sound choose the silent output.
Result MixerAudioSystem::getNumDrivers(int* count)
{
    *count = openAudioSubsystem() ? std::max(SDL_GetNumAudioDevices(0), 0) : 0;
    return Ok;
}

Result MixerAudioSystem::setOutput(int outputType)
{
    silentOutput = outputType == OutputSilent;
    if (silentOutput) {
        // SDL picks its driver when the subsystem starts, so a running one is shut down here and
        // init starts it again with the dummy driver. The override priority wins over a driver set
        // in the environment.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    }
    return Ok;
}

// On failure the outputs stay untouched, so the caller's initial values remain in force: Sound
// then goes on with stereo and no caps.
Result MixerAudioSystem::getDriverCaps(int driver, unsigned* caps, int* outputRate, int* speakerMode)
{
    SDL_AudioSpec spec{};
    if (!openAudioSubsystem() || SDL_GetAudioDeviceSpec(driver, 0, &spec) != 0)
        return InvalidHandle;
    // SDL does not tell hardware from emulated devices.
    *caps = 0;
    if (outputRate != nullptr)
        *outputRate = spec.freq;
    *speakerMode = speakerModeOfChannels(spec.channels);
    return Ok;
}

Result MixerAudioSystem::setSpeakerMode(int speakerMode)
{
    channelCount = channelsOfSpeakerMode(speakerMode);
    return Ok;
}

Result MixerAudioSystem::setDSPBufferSize(unsigned bufferLength, int)
{
    bufferSamples = static_cast<int>(bufferLength);
    return Ok;
}

// A name longer than the buffer is cut to fit and still ends in a null byte.
Result MixerAudioSystem::getDriverInfo(int driver, char* name, int nameLength)
{
    const char* deviceName = openAudioSubsystem() ? SDL_GetAudioDeviceName(driver, 0) : nullptr;
    if (deviceName == nullptr || nameLength <= 0)
        return InvalidHandle;
    std::snprintf(name, static_cast<std::size_t>(nameLength), "%s", deviceName);
    return Ok;
}

Result MixerAudioSystem::setSoftwareFormat(int rate, int format, int, int, int)
{
    sampleRate = rate;
    sampleFormat = format;
    return Ok;
}

Result MixerAudioSystem::init(int maxChannels, unsigned)
{
    // Refused before the device is touched; a later setSpeakerMode with a supported mode lets init
    // be called again.
    if (channelCount == 0)
        return OutputCreateBuffer;
    if (!openAudioSubsystem())
        return OutputInit;
    const Uint16 format = sampleFormat == FormatPcmFloat ? AUDIO_F32SYS : AUDIO_S16SYS;
    if (Mix_OpenAudioDevice(sampleRate, format, channelCount, bufferSamples, nullptr,
                            SDL_AUDIO_ALLOW_ANY_CHANGE) != 0) {
        debugTrace(std::string("Audio output: ") + Mix_GetError());
        // OutputCreateBuffer invites a retry in stereo. When stereo itself has just failed, a
        // retry would change nothing, so the answer is OutputInit.
        return channelCount == 2 ? OutputInit : OutputCreateBuffer;
    }
    audioOpen = true;
    // Sized by what the mixer really allocated, so that an index into effects is also a valid
    // mixer channel.
    effects.assign(static_cast<std::size_t>(Mix_AllocateChannels(maxChannels)), Voice());
    return Ok;
}

Result MixerAudioSystem::addSound(const LoadedSound& loaded, SoundHandle* sound)
{
    if (loaded.music == nullptr && loaded.chunk == nullptr) {
        *sound = 0;
        return FileNotFound;
    }
    // Entries are only appended, so handles stay valid: the first sound is sounds[0] and gets
    // handle 1.
    sounds.push_back(loaded);
    *sound = static_cast<SoundHandle>(sounds.size());
    return Ok;
}

Result MixerAudioSystem::createStream(const std::string& path, unsigned, SoundHandle* sound)
{
    // Without an open device nothing is loaded, and addSound turns the empty entry into handle 0
    // and FileNotFound.
    LoadedSound loaded;
    if (audioOpen)
        loaded.music = Mix_LoadMUS(path.c_str());
    return addSound(loaded, sound);
}

Result MixerAudioSystem::createSound(const std::string& path, unsigned, SoundHandle* sound)
{
    LoadedSound loaded;
    if (audioOpen)
        loaded.chunk = Mix_LoadWAV(path.c_str());
    return addSound(loaded, sound);
}

int MixerAudioSystem::freeMixerChannel() const
{
    for (std::size_t i = 0; i < effects.size(); ++i) {
        const ChannelHandle handle = static_cast<ChannelHandle>(i) + 2;
        // A voice still waiting for its first unpause counts as taken, otherwise a second
        // playSound could steal it before it starts.
        if (effects[i].sound == 0 || !voiceIsSounding(handle))
            return static_cast<int>(i);
    }
    return -1;
}

Result MixerAudioSystem::playSound(int channelIndex, SoundHandle sound, bool paused, ChannelHandle* channel)
{
    if (sound <= 0 || sound > static_cast<SoundHandle>(sounds.size()))
        return InvalidHandle;
    const LoadedSound& loaded = sounds[static_cast<std::size_t>(sound - 1)];

    ChannelHandle target = 0;
    if (loaded.music != nullptr) {
        Mix_HaltMusic(); // one music channel: the new stream replaces the old
        target = musicChannel;
    } else {
        // Handle 5 reuses mixer channel 3. A handle of 0 or 1 names no effect channel, so even a
        // reuse request then searches for a free one.
        int mixerChannel = channelIndex == reuseChannel && *channel >= 2 ? *channel - 2 : freeMixerChannel();
        if (mixerChannel < 0)
            return InvalidHandle;
        Mix_HaltChannel(mixerChannel);
        target = mixerChannel + 2;
    }

    // NOTE: a reused handle that names no channel has no voice to start.
    Voice* voice = voiceOf(target);
    if (voice == nullptr)
        return InvalidHandle;
    *voice = Voice();
    // The fresh voice has full volume and no looping. A caller wanting other values passes paused
    // as true, sets them, and then unpauses, as Sound does.
    voice->sound = sound;
    *channel = target;
    if (!paused)
        setPaused(target, false);
    return Ok;
}

MixerAudioSystem::Voice* MixerAudioSystem::voiceOf(ChannelHandle channel)
{
    if (isMusicChannel(channel))
        return &music;
    // For handle 0 the cast wraps to a huge index, but the test for channel < 2 rejects it before
    // any access.
    const std::size_t index = static_cast<std::size_t>(channel - 2);
    if (channel < 2 || index >= effects.size())
        return nullptr;
    return &effects[index];
}

// Does no range check: callers pass a handle that voiceOf accepted or one built from an index into
// effects. A paused sound still counts as sounding, since the mixer reports it as playing.
bool MixerAudioSystem::voiceIsSounding(ChannelHandle channel) const
{
    const Voice& voice = isMusicChannel(channel) ? music : effects[static_cast<std::size_t>(channel - 2)];
    if (!voice.started)
        return voice.sound != 0; // waiting paused for its start
    return isMusicChannel(channel) ? Mix_PlayingMusic() != 0 : Mix_Playing(channel - 2) != 0;
}

// Needs a voice with a sound, which setPaused checks first. The volume goes to the mixer before
// playback, so the sound does not begin at the channel's previous level.
void MixerAudioSystem::startVoice(ChannelHandle channel, Voice& voice)
{
    const LoadedSound& loaded = sounds[static_cast<std::size_t>(voice.sound - 1)];
    const int loops = voice.looping ? -1 : 0;
    voice.started = true;
    applyVolume(channel, voice);
    if (isMusicChannel(channel))
        Mix_PlayMusic(loaded.music, loops);
    else
        Mix_PlayChannel(channel - 2, loaded.chunk, loops);
}

void MixerAudioSystem::applyVolume(ChannelHandle channel, const Voice& voice)
{
    // Adding 0.5 rounds to the nearest step: with a scale of 128, 0.1 gives 12.8 and becomes 13,
    // while 0.3 gives 38.4 and becomes 38.
    const int volume = static_cast<int>(voice.volume * mixerVolumeScale + 0.5f);
    if (isMusicChannel(channel))
        Mix_VolumeMusic(volume);
    else
        Mix_Volume(channel - 2, volume);
}

Result MixerAudioSystem::update()
{
    // Forget voices whose sound has ended, so their channels count as free
    // and report no current sound.
    if (music.started && Mix_PlayingMusic() == 0)
        music = Voice();
    // Here i is the mixer channel itself, without the offset of 2. Voices not yet started are
    // skipped, as the mixer would report them as not playing.
    for (std::size_t i = 0; i < effects.size(); ++i) {
        if (effects[i].started && Mix_Playing(static_cast<int>(i)) == 0)
            effects[i] = Voice();
    }
    return Ok;
}

// Also notices a sound that ended since the last update, so Sound starts a finished track again
// instead of taking it for the current one.
Result MixerAudioSystem::getCurrentSound(ChannelHandle channel, SoundHandle* sound)
{
    const Voice* voice = voiceOf(channel);
    if (voice == nullptr || voice->sound == 0 || !voiceIsSounding(channel)) {
        *sound = 0;
        return InvalidHandle;
    }
    *sound = voice->sound;
    return Ok;
}

Result MixerAudioSystem::setVolume(ChannelHandle channel, float volume)
{
    Voice* voice = voiceOf(channel);
    if (voice == nullptr || voice->sound == 0)
        return InvalidHandle;
    voice->volume = std::min(std::max(volume, 0.0f), 1.0f);
    // Before the start the volume is only recorded, and startVoice applies it. Setting it earlier
    // would change a mixer channel that this voice does not use yet.
    if (voice->started)
        applyVolume(channel, *voice);
    return Ok;
}

Result MixerAudioSystem::setMode(ChannelHandle channel, int mode)
{
    Voice* voice = voiceOf(channel);
    if (voice == nullptr || voice->sound == 0)
        return InvalidHandle;
    // The mixer fixes looping when a sound starts; a voice that already runs
    // keeps the mode it started with.
    voice->looping = mode == loopNormal;
    return Ok;
}

// The first unpause starts the sound; later calls pause and resume it where it stopped. Pausing a
// voice that has not started only updates its record.
Result MixerAudioSystem::setPaused(ChannelHandle channel, bool paused)
{
    Voice* voice = voiceOf(channel);
    if (voice == nullptr || voice->sound == 0)
        return InvalidHandle;
    if (!paused && !voice->started) {
        voice->paused = false;
        startVoice(channel, *voice);
        return Ok;
    }
    voice->paused = paused;
    if (!voice->started)
        return Ok;
    if (isMusicChannel(channel))
        paused ? Mix_PauseMusic() : Mix_ResumeMusic();
    else
        paused ? Mix_Pause(channel - 2) : Mix_Resume(channel - 2);
    return Ok;
}

} // namespace audio
