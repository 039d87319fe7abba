/*
 * Switches a sound source on and off by the distance between its object and the main camera,
 * checked at every late update, and remembers the clip position across the silent stretches. The
 * position is reckoned from a clock instead of being asked of the source: _begin holds the stored
 * seconds and _resumedAt the moment play began from there, so the two must be set together. A
 * static list of handles lets one call change the mute flag of all probes.
 */
#include "foundation/qel_audio_source_probe.h"

#include <algorithm>
#include <cmath>

#include "foundation/sound_tool.h"
#include "platform/camera/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

std::vector<QelAudioSourceProbe*> QelAudioSourceProbe::probes() {
    std::erase_if(_lstProbe, [](const eng::Handle<QelAudioSourceProbe>& h) { return !h; });
    std::vector<QelAudioSourceProbe*> out;
    for (const auto& h : _lstProbe) out.push_back(h.get());
    return out;
}

void QelAudioSourceProbe::UpdateMute(bool mute) {
    for (QelAudioSourceProbe* p : probes())
        if (eng::AudioSource* s = p->_audioSource.get()) s->mute = mute;
}

void QelAudioSourceProbe::onCreate() {
    if (std::find(_lstProbe.begin(), _lstProbe.end(), this) == _lstProbe.end())
        _lstProbe.push_back(eng::Handle<QelAudioSourceProbe>(this));
}

void QelAudioSourceProbe::onDestroy() {
    std::erase_if(_lstProbe, [this](const eng::Handle<QelAudioSourceProbe>& h) { return !h || h == this; });
}

void QelAudioSourceProbe::onStart() {
    _tfListener = eng::Handle<eng::Transform>(FetchListener());
    _audioSource = eng::Handle<eng::AudioSource>(gameObject().getComponent<eng::AudioSource>());
    // UpdateMute skips a probe that has not looked up its source yet, so the current switch is
    // read here as well.
    if (eng::AudioSource* s = _audioSource.get()) s->mute = isMute();
    // Forced because _isAudioActive starts false: a probe that begins out of range would otherwise
    // return early and leave its source as the scene set it.
    RangeCheck(true);
}

void QelAudioSourceProbe::onLateUpdate() { RangeCheck(false); }

bool QelAudioSourceProbe::isMute() const { return SoundTool::inst().musicMute; }

eng::Transform* QelAudioSourceProbe::FetchListener() const {
    eng::Camera* cam = eng::Camera::main(world());
    return cam ? &cam->transform() : nullptr;
}

// Unscaled time, so slowing or pausing game time does not hold back the reckoned position.
double QelAudioSourceProbe::Now() const { return world().time().unscaledTime; }

double QelAudioSourceProbe::playbackPosition() const {
    if (!_isAudioActive) return _begin;
    double pos = _begin + (Now() - _resumedAt);
    const eng::AudioSource* s = _audioSource.get();
    // With a 10 s clip, _begin 8 and 5 s in range, the sum 13 wraps to 3 when looping and stops at
    // 10 when not. Without a known length it stays unbounded.
    if (s && s->clipLength > 0.0f) {
        if (s->loop) pos = std::fmod(pos, static_cast<double>(s->clipLength));
        else pos = std::min(pos, static_cast<double>(s->clipLength));
    }
    return pos;
}

void QelAudioSourceProbe::RangeCheck(bool force) {
    eng::Transform* listener = _tfListener.get();
    bool inRange = false;
    if (listener) {
        eng::Vec3 d = listener->position() - transform().position();
        // Squared lengths are compared to spare a root; a listener exactly at the limit counts as
        // out of range, and so does a missing one.
        float sq = d.x * d.x + d.y * d.y + d.z * d.z;
        inRange = sq < _minActiveDistance * _minActiveDistance;
    }
    if (!force && inRange == _isAudioActive) return;
    eng::AudioSource* s = _audioSource.get();
    if (inRange) {
        _isAudioActive = true;
        _resumedAt = Now();
        if (s) {
            s->setEnabled(true);
            s->play();
            s->setTime(_begin);
        }
    } else {
        // Must come before the flag is cleared: once _isAudioActive is false, playbackPosition
        // only returns the old _begin.
        _begin = playbackPosition();
        _isAudioActive = false;
        if (s) {
            s->stop();
            s->setEnabled(false);
        }
    }
}
