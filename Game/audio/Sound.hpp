#pragma once

#include "audio/AudioSystem.hpp"

#include <memory>

// The game's music and effects. Two looping tracks take turns on one music
// channel; effects start on free channels and may overlap. Follows the mute
// setting once per rendered frame.
class Sound {
public:
    // Sets up the output and loads all eight sounds. The factory creates the
    // audio system; the game uses the mixer-backed one.
    explicit Sound(audio::AudioSystemFactory createSystem = audio::createMixerAudioSystem);

    void playBackgroundMusic();
    void playBossMusic();
    void playTrapSound();
    void playEffect(audio::SoundHandle effect);
    // The audio system's periodic work and the mute synchronisation.
    void update();

    bool muted = false;
    float musicVolume = 0.0f;  // 0.1, or 0 while muted
    float effectVolume = 0.0f; // 0.3, or 0 while muted
    std::unique_ptr<audio::AudioSystem> system;
    audio::Result result = audio::Ok; // of the last set-up call; never examined
    unsigned version = 0;
    int numDrivers = 0;
    int speakerMode = audio::SpeakerStereo;
    unsigned caps = 0;
    char driverName[256] = {};
    audio::ChannelHandle musicChannel = 0;
    audio::ChannelHandle effectChannel = 0;
    audio::SoundHandle backgroundMusic = 0;
    audio::SoundHandle bossMusic = 0;
    audio::SoundHandle trapSound = 0;
    audio::SoundHandle coinSound = 0;
    audio::SoundHandle moneySound = 0;
    audio::SoundHandle healthSound = 0;
    audio::SoundHandle killSound = 0;
    audio::SoundHandle brainHitSound = 0;

private:
    void configureDriver();
    void initOutput();
    void loadSounds();
    void setAudibleVolumes();
    void playMusic(audio::SoundHandle track);
};
