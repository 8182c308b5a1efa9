#include "audio/Sound.hpp"

#include "base/ContentPaths.hpp"
#include "base/DebugTrace.hpp"
#include "base/Settings.hpp"

#include <cstring>

namespace {

constexpr unsigned oldestUsableVersion = 0x44432;
constexpr float audibleMusicVolume = 0.1f;
constexpr float audibleEffectVolume = 0.3f;
constexpr int mixerChannels = 100;
constexpr int sigmaTelSampleRate = 48000;

// NOTE: composed on each call rather than kept in a static string: a sound
// that opens too late finishes on its own thread, possibly while the process
// already ends and destroys its statics.
std::string audioPath(const char* file)
{
    return contentPath(std::string("Audio/") + file);
}

} // namespace

Sound::Sound(audio::AudioSystemFactory createSystem)
{
    result = createSystem(&system);
    result = system->getVersion(&version);
    if (version < oldestUsableVersion) {
        debugTrace("Error! You are using an old version of FMOD");
        setAudibleVolumes();
        return;
    }

    result = system->getNumDrivers(&numDrivers);
    if (numDrivers == 0)
        result = system->setOutput(audio::OutputSilent);
    else
        configureDriver();

    initOutput();
    loadSounds();
    setAudibleVolumes();
}

void Sound::configureDriver()
{
    result = system->getDriverCaps(0, &caps, nullptr, &speakerMode);
    result = system->setSpeakerMode(speakerMode);
    if (caps & audio::capsHardwareEmulated)
        result = system->setDSPBufferSize(1024, 10);
    result = system->getDriverInfo(0, driverName, sizeof driverName);
    // These devices crackle with the default format; mix in float at 48 kHz.
    if (std::strstr(driverName, "SigmaTel") != nullptr)
        result = system->setSoftwareFormat(sigmaTelSampleRate, audio::FormatPcmFloat, 0, 0,
                                           audio::ResamplerLinear);
}

// A device that refuses its own speaker mode gets one more try in stereo.
void Sound::initOutput()
{
    result = system->init(mixerChannels, 0);
    if (result == audio::OutputCreateBuffer) {
        result = system->setSpeakerMode(audio::SpeakerStereo);
        result = system->init(mixerChannels, 0);
    }
}

void Sound::loadSounds()
{
    result = system->createStream(audioPath("background.ogg"), 0, &backgroundMusic);
    result = system->createStream(audioPath("bossBG.mp3"), 0, &bossMusic);
    result = system->createSound(audioPath("coin.ogg"), 0, &coinSound);
    result = system->createSound(audioPath("trap.mp3"), 0, &trapSound);
    result = system->createSound(audioPath("pu_money.ogg"), 0, &moneySound);
    result = system->createSound(audioPath("pu_health.mp3"), 0, &healthSound);
    result = system->createSound(audioPath("pu_kill.mp3"), 0, &killSound);
    result = system->createSound(audioPath("brainhit.mp3"), 0, &brainHitSound);
}

void Sound::setAudibleVolumes()
{
    muted = false;
    musicVolume = audibleMusicVolume;
    effectVolume = audibleEffectVolume;
}

void Sound::playBackgroundMusic()
{
    playMusic(backgroundMusic);
}

void Sound::playBossMusic()
{
    playMusic(bossMusic);
}

// Consecutive waves of the same kind keep one continuous track; a change of
// track starts the new one from its beginning.
void Sound::playMusic(audio::SoundHandle track)
{
    audio::SoundHandle current = 0;
    system->getCurrentSound(musicChannel, &current);
    if (current == track)
        return;
    system->playSound(audio::reuseChannel, track, true, &musicChannel);
    system->setVolume(musicChannel, musicVolume);
    system->setMode(musicChannel, audio::loopNormal);
    system->setPaused(musicChannel, false);
}

void Sound::playTrapSound()
{
    playEffect(trapSound);
}

void Sound::playEffect(audio::SoundHandle effect)
{
    system->playSound(audio::playOnFreeChannel, effect, true, &effectChannel);
    system->setVolume(effectChannel, effectVolume);
    system->setPaused(effectChannel, false);
}

void Sound::update()
{
    system->update();
    if (muted == soundMuted)
        return;
    if (muted) {
        musicVolume = audibleMusicVolume;
        effectVolume = audibleEffectVolume;
    } else {
        musicVolume = 0.0f;
        effectVolume = 0.0f;
    }
    system->setVolume(musicChannel, musicVolume);
    system->setVolume(effectChannel, effectVolume);
    muted = !muted;
}
