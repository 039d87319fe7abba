#pragma once
// The app's sound player: one persistent object "Sound" with a music source and an effect source,
// each routed to a mixer group, and three switches kept in the preferences (1 means muted).
#include <map>
#include <string>

#include "foundation/asset_manager.h"
#include "foundation/singleton_base.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"

class SoundTool : public SingletonBase<SoundTool> {
public:
    static constexpr const char* PREFS_KEY_SFX_MUTE = "sfx_mute";
    static constexpr const char* PREFS_KEY_MUSIC_MUTE = "music_mute";
    static constexpr const char* PREFS_KEY_VIBRATE_MUTE = "vibrate";

    bool musicMute = false;
    bool sfxMute = false;
    bool vibrateMute = false;
    std::map<int, AudioClipPtr> audioDic;

    const std::string& sfxMixer() const { return _sfxMixer; }
    const std::string& musicMixer() const { return _musicMixer; }
    void setSfxMixer(std::string group);
    void setMusicMixer(std::string group);

    void PlaySoundEffect(const AudioClipPtr& clip, bool loop = false);
    void PlaySoundEffect(const std::string& path, bool loop = false);
    void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1.0f);
    bool SoundPlaying();
    void StopSoundEffect();

    void PlayBGM(const std::string& path, float volume, bool isAysnc);
    void PlayBGM(const AudioClipPtr& clip, float volume);
    void StopBGM();
    // A paused track resumes where it was.
    void PauseBGM();
    void UnPauseBGM();

    void SetSfxMute(bool mute);
    void SetMusicMute(bool mute);
    void SetVibrateMute(bool mute);
    void SwitchSfxMute() { SetSfxMute(!sfxMute); }
    void SwitchMusicMute() { SetMusicMute(!musicMute); }
    void SwitchVibrateMute() { SetVibrateMute(!vibrateMute); }
    void SwitchMute() {
        SwitchSfxMute();
        SwitchMusicMute();
    }
    bool IsMute() const { return musicMute && sfxMute; }

    eng::AudioSource* LoopSound(const std::string& path);
    void PlaySound(const AudioClipPtr& clip);
    void CloseSound();
    int LoadSound(const std::string& name, const std::string& format);
    void PlaySound(int id);
    void PlaySound(int id, float volume);
    void PlaySound(int id, float left, float right, int priority, int loop, float rate);
    void UnloadSound(int id);

    // The pitch of both sources.
    void setTimeScale(float pitch);
    float timeScale() const { return _pitch; }
    // The spatial blend of the music source.
    void setSpatialBlend(float blend);
    float spatialBlend() const { return _spatialBlend; }

    // The object and its sources; made again in the active world when the old world is gone.
    eng::GameObject* soundObject();
    eng::AudioSource* musicSource();
    eng::AudioSource* sfxSource();

    // Reads the three switches from the preferences and writes the first two back, as at creation.
    void ReadSwitches();

private:
    friend class SingletonBase<SoundTool>;
    SoundTool();
    bool EnsureObject();

    eng::Handle<eng::GameObject> _soundGo;
    eng::Handle<eng::AudioSource> _asMusic;
    eng::Handle<eng::AudioSource> _asSfx;
    std::string _sfxMixer;
    std::string _musicMixer;
    float _pitch = 1.0f;
    float _spatialBlend = 0.0f;
};
