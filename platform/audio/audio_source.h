#pragma once
// A sound emitter. For now it records what it was asked to play (counters for tests and the
// headless run) and hands each play to an optional sink, where the windowed app can make sound.
#include <functional>
#include <string>

#include "platform/core/component.h"

namespace eng {

class AudioSource final : public Component {
public:
    // --- scene data
    std::string clip;          // resource path of the clip played by play()
    float volume = 1.0f;       // 0..1
    bool loop = false;
    bool mute = false;         // plays silently: a muted source still counts as playing
    std::string mixerGroup;    // name of the mixer group it is routed to
    bool playOnEnable = false;
    float clipLength = 1.0f;   // seconds a clip lasts (0: until stopped); there are no clip files yet

    // Starts `clip` from the beginning (restarts it when playing).
    void play();
    // Plays another clip over whatever plays, once; does not change isPlaying().
    void playOneShot(const std::string& oneShotClip, float volumeScale = 1.0f);
    void stop();
    // play() was called, stop() was not, and (without loop) the clip has not run out, in real time.
    bool isPlaying() const;

    int playCount() const { return playCount_; }
    int oneShotCount() const { return oneShotCount_; }
    const std::string& lastOneShot() const { return lastOneShot_; }

    // Told of every play and one-shot (clip, effective volume, 0 when muted).
    using Sink = std::function<void(const AudioSource& source, const std::string& clip, float volume, bool oneShot)>;
    static void setSink(Sink sink);

    void onEnable() override;
    void onDisable() override { stop(); }

private:
    bool playing_ = false;
    double startedAt_ = 0;
    int playCount_ = 0;
    int oneShotCount_ = 0;
    std::string lastOneShot_;
};

}  // namespace eng
