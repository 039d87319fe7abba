#pragma once
// A sound emitter. It plays its clip through the mixer (audio_mixer.h) and keeps its own clock in
// real time, so whether it plays and where it is in the clip do not depend on the audio thread
// (and read the same in headless runs). Counters record what it was asked to play, and each play
// goes to an optional sink as well.
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/audio_mixer.h"
#include "platform/core/component.h"

namespace eng {

class AudioSource final : public Component {
public:
    // A world torn down without its hooks still leaves no voice playing on.
    ~AudioSource() override;

    // --- scene data
    std::string clip;          // resource path of the clip played by play()
    float volume = 1.0f;       // 0..1
    bool loop = false;
    bool mute = false;         // plays silently: a muted source still counts as playing
    std::string mixerGroup;    // name of the mixer group it is routed to
    bool playOnEnable = false;
    float clipLength = 1.0f;   // seconds a clip lasts (0: until stopped); the clip's own length once found
    float pitch = 1.0f;        // playback rate, also of one-shots
    float spatialBlend = 0.0f; // 0: heard the same everywhere, 1: fully placed at the object
    float minDistance = 1.0f;  // full volume up to here (spatial)
    float maxDistance = 50.0f; // silent beyond here (spatial)

    // Starts `clip` from the beginning (restarts it when playing).
    void play();
    // Plays another clip over whatever plays, once; does not change isPlaying().
    void playOneShot(const std::string& oneShotClip, float volumeScale = 1.0f);
    // Stops the clip and the one-shots.
    void stop();
    // Holds the clip where it is; unPause() goes on from there.
    void pause();
    void unPause();
    bool isPaused() const { return paused_; }
    // play() was called, stop() was not, and (without loop) the clip has not run out, in real time.
    bool isPlaying() const;
    // Seconds into the clip.
    double time() const;
    // Moves to `seconds` into the clip (a playing clip goes on from there).
    void setTime(double seconds);

    int playCount() const { return playCount_; }
    int oneShotCount() const { return oneShotCount_; }
    const std::string& lastOneShot() const { return lastOneShot_; }
    // The gain and pan the mixer was last given for the clip (after mute, volume and distance).
    float heardGain() const { return appliedGain_; }
    float heardPan() const { return appliedPan_; }

    // Told of every play and one-shot (clip, effective volume, 0 when muted).
    using Sink = std::function<void(const AudioSource& source, const std::string& clip, float volume, bool oneShot)>;
    static void setSink(Sink sink);

    void onEnable() override;
    void onDisable() override { stop(); }
    // Follows volume, mute, pitch and the listener's place while sounding.
    void onLateUpdate() override;

private:
    double now() const;
    void startVoice(double offset);
    // Gain and pan from volume, mute and (spatial) where the listener is.
    void placement(float scale, float& gain, float& pan) const;
    void refreshVoices();

    bool playing_ = false;
    bool paused_ = false;
    double startedAt_ = 0;   // real time the clock was last based
    double startOffset_ = 0; // clip seconds at startedAt_
    float clockPitch_ = 1.0f;
    int playCount_ = 0;
    int oneShotCount_ = 0;
    std::string lastOneShot_;
    AudioMixer::VoiceId voice_ = 0;
    struct OneShot {
        AudioMixer::VoiceId voice;
        float scale;
    };
    std::vector<OneShot> oneShots_;
    float appliedGain_ = 0, appliedPan_ = 0, appliedPitch_ = 1;
};

}  // namespace eng
