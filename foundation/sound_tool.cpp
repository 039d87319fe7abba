/*
 * Plays music and effects through two audio sources on one object that survives scene changes.
 * Methods reach the sources through the accessors, which build a new object when a handle has gone
 * empty. The class therefore keeps mute, mixer group, pitch and blend in its own members and sets
 * up each new object from them. Without an active world the accessors give null: playback does
 * nothing, while setters still store their value for later. Clips come from the caller, from
 * AssetManager by path, or from audioDic by id.
 */
#include "foundation/sound_tool.h"

#include <functional>

#include "foundation/qel_audio_source_probe.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs.h"

namespace {
// The source is given the clip's path and length, not the clip object.
void applyClip(eng::AudioSource& source, const AudioClip& clip) {
    source.clip = clip.path;
    source.clipLength = clip.length;
}
}  // namespace

// Without an active world no object is made, but the switches are still read; the object follows
// at the first accessor call that finds a world.
SoundTool::SoundTool() {
    EnsureObject();
    ReadSwitches();
}

// True only when the object and both sources exist. What was playing on a former object is not
// started again, since neither the clip nor the music volume is kept here.
bool SoundTool::EnsureObject() {
    if (_soundGo && _asMusic && _asSfx) return true;
    eng::World* world = eng::World::active();
    if (!world) return false;
    eng::GameObject* go = world->createObject("Sound");
    world->dontDestroyOnLoad(go);
    _soundGo = eng::Handle<eng::GameObject>(go);
    _asMusic = eng::Handle<eng::AudioSource>(go->addComponent<eng::AudioSource>());
    _asSfx = eng::Handle<eng::AudioSource>(go->addComponent<eng::AudioSource>());
    // Puts on the new sources what was set on the former object or while no world was active. A
    // new per-source setting must be applied here too, or it is lost with the old world.
    _asMusic->mute = musicMute;
    _asMusic->mixerGroup = _musicMixer;
    _asMusic->pitch = _pitch;
    _asMusic->spatialBlend = _spatialBlend;
    _asSfx->mute = sfxMute;
    _asSfx->mixerGroup = _sfxMixer;
    _asSfx->pitch = _pitch;
    return true;
}

eng::GameObject* SoundTool::soundObject() { return EnsureObject() ? _soundGo.get() : nullptr; }
eng::AudioSource* SoundTool::musicSource() { return EnsureObject() ? _asMusic.get() : nullptr; }
eng::AudioSource* SoundTool::sfxSource() { return EnsureObject() ? _asSfx.get() : nullptr; }

void SoundTool::ReadSwitches() {
    auto& prefs = eng::Prefs::instance();
    // Goes through the setters so that the sources take the value as well. They also write it
    // back, so a stored 2 reads as not muted and becomes 0.
    SetSfxMute(prefs.getInt(PREFS_KEY_SFX_MUTE, 0) == 1);
    SetMusicMute(prefs.getInt(PREFS_KEY_MUSIC_MUTE, 0) == 1);
    vibrateMute = prefs.getInt(PREFS_KEY_VIBRATE_MUTE, 0) == 1;
}

void SoundTool::setSfxMixer(std::string group) {
    // Stored before the source is asked for, because that call may build the object from the
    // stored values.
    _sfxMixer = std::move(group);
    if (auto* s = sfxSource()) s->mixerGroup = _sfxMixer;
}

void SoundTool::setMusicMixer(std::string group) {
    _musicMixer = std::move(group);
    if (auto* s = musicSource()) s->mixerGroup = _musicMixer;
}

// A looping effect takes over the source's own clip, while a one-shot is played by path and leaves
// that clip alone. A muted effect is not started at all, so unmuting later does not bring it in.
void SoundTool::PlaySoundEffect(const AudioClipPtr& clip, bool loop) {
    if (sfxMute || !clip) return;
    eng::AudioSource* sfx = sfxSource();
    if (!sfx) return;
    if (loop) {
        applyClip(*sfx, *clip);
        sfx->loop = true;
        sfx->play();
    } else {
        sfx->playOneShot(clip->path);
    }
}

void SoundTool::PlaySoundEffect(const std::string& path, bool loop) {
    // Tested before the load, so a muted effect costs no loading.
    if (sfxMute) return;
    if (AudioClipPtr clip = AssetManager::Load<AudioClip>(path)) PlaySoundEffect(clip, loop);
}

void SoundTool::PlayOneShot(const AudioClipPtr& clip, float volumeScale) {
    if (sfxMute || !clip) return;
    if (auto* sfx = sfxSource()) sfx->playOneShot(clip->path, volumeScale);
}

bool SoundTool::SoundPlaying() {
    auto* sfx = sfxSource();
    return sfx && sfx->isPlaying();
}

void SoundTool::StopSoundEffect() {
    if (auto* sfx = sfxSource()) sfx->stop();
}

// The callback may hold `this` because the singleton is never destroyed. The current track plays
// on until the new clip arrives, and a load that gives no clip leaves it alone.
void SoundTool::PlayBGM(const std::string& path, float volume, bool isAysnc) {
    AssetManager::LoadResource<AudioClip>(path, AssetManager::Loaded<AudioClip>([this, volume](AudioClipPtr clip) {
                                              if (clip) PlayBGM(clip, volume);
                                          }),
                                          isAysnc);
}

// musicMute is not tested, unlike sfxMute for effects: the track is started anyway and the
// source's own mute flag is left to silence it, so the track is already under way when the switch
// is turned back.
void SoundTool::PlayBGM(const AudioClipPtr& clip, float volume) {
    eng::AudioSource* music = musicSource();
    if (!music || !clip) return;
    music->stop();
    applyClip(*music, *clip);
    music->loop = true;
    music->volume = volume;
    music->play();
}

void SoundTool::StopBGM() {
    if (auto* m = musicSource()) m->stop();
}

void SoundTool::PauseBGM() {
    if (auto* m = musicSource()) m->pause();
}

void SoundTool::UnPauseBGM() {
    if (auto* m = musicSource()) m->unPause();
}

void SoundTool::setTimeScale(float pitch) {
    _pitch = pitch;
    if (auto* m = musicSource()) m->pitch = pitch;
    if (auto* s = sfxSource()) s->pitch = pitch;
}

void SoundTool::setSpatialBlend(float blend) {
    _spatialBlend = blend;
    if (auto* m = musicSource()) m->spatialBlend = blend;
}

void SoundTool::SetSfxMute(bool mute) {
    sfxMute = mute;
    if (auto* s = sfxSource()) s->mute = mute;
    eng::Prefs::instance().setInt(PREFS_KEY_SFX_MUTE, mute ? 1 : 0);
}

void SoundTool::SetMusicMute(bool mute) {
    musicMute = mute;
    if (auto* s = musicSource()) s->mute = mute;
    // The music switch, not the effect switch, is also passed on to the audio source probes.
    QelAudioSourceProbe::UpdateMute(mute);
    eng::Prefs::instance().setInt(PREFS_KEY_MUSIC_MUTE, mute ? 1 : 0);
}

void SoundTool::SetVibrateMute(bool mute) {
    vibrateMute = mute;
    eng::Prefs::instance().setInt(PREFS_KEY_VIBRATE_MUTE, mute ? 1 : 0);
}

// Returns the effect source at once, or null without a world, while the clip is still being
// loaded. The callback asks for the source again, because the world may have been replaced in the
// meantime.
eng::AudioSource* SoundTool::LoopSound(const std::string& path) {
    AssetManager::LoadResource<AudioClip>(path, AssetManager::Loaded<AudioClip>([this](AudioClipPtr clip) {
                                              eng::AudioSource* sfx = sfxSource();
                                              if (!clip || !sfx) return;
                                              applyClip(*sfx, *clip);
                                              sfx->loop = true;
                                              sfx->play();
                                          }),
                                          true);
    return sfxSource();
}

void SoundTool::PlaySound(const AudioClipPtr& clip) {
    eng::AudioSource* sfx = sfxSource();
    if (!clip || !sfx) return;
    applyClip(*sfx, *clip);
    sfx->play();
}

// Clears the loop flag as well as stopping, since PlaySound with a clip leaves that flag as it
// finds it; StopSoundEffect only stops.
void SoundTool::CloseSound() {
    if (auto* sfx = sfxSource()) {
        sfx->loop = false;
        sfx->stop();
    }
}

int SoundTool::LoadSound(const std::string& name, const std::string& format) {
    (void)format;
    // The id is the name's hash cut to an int, so loading a name again replaces its entry.
    // std::hash may differ between library implementations, so ids should not be stored beyond the
    // run.
    int id = static_cast<int>(std::hash<std::string>{}(name));
    audioDic[id] = AssetManager::Load<AudioClip>(name);
    return id;
}

void SoundTool::PlaySound(int id) { PlaySound(id, 1.0f); }

void SoundTool::PlaySound(int id, float volume) {
    auto it = audioDic.find(id);
    // An entry can exist without a clip, when LoadSound got none.
    if (it == audioDic.end() || !it->second) return;
    if (auto* sfx = sfxSource()) sfx->playOneShot(it->second->path, volume);
}

void SoundTool::PlaySound(int id, float left, float right, int priority, int loop, float rate) {
    (void)priority, (void)loop, (void)rate;
    // The two channel volumes become one, their mean: 1.0 and 0.5 play at 0.75.
    PlaySound(id, (left + right) * 0.5f);
}

void SoundTool::UnloadSound(int id) {
    if (audioDic.erase(id) == 0) eng::Log::warning("SoundTool: no sound loaded under id " + std::to_string(id));
}
