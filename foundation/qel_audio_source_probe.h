#pragma once
// An ambient 3D sound that plays only while the listener is near and follows the music switch. It
// resumes where it stopped when the listener comes back.
#include <vector>

#include "foundation/asset_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/transform.h"

class QelAudioSourceProbe : public eng::Component {
public:
    // --- scene data
    float _minActiveDistance = 10.0f;

    static void UpdateMute(bool mute);
    // Every live probe, each once.
    static std::vector<QelAudioSourceProbe*> probes();

    void onCreate() override;
    void onDestroy() override;
    void onStart() override;
    void onLateUpdate() override;

    virtual bool isMute() const;
    virtual AudioClipPtr FetchClip() const { return nullptr; }
    // The main camera's node, or none.
    virtual eng::Transform* FetchListener() const;

    bool isAudioActive() const { return _isAudioActive; }
    // Seconds into the clip: the stored position while out of range, the running one in range.
    double playbackPosition() const;
    eng::AudioSource* audioSource() const { return _audioSource.get(); }

private:
    void RangeCheck(bool force);
    double Now() const;

    // By handle: a world torn down without destroy hooks leaves no dangling entry.
    static inline std::vector<eng::Handle<QelAudioSourceProbe>> _lstProbe;
    eng::Handle<eng::AudioSource> _audioSource;
    eng::Handle<eng::Transform> _tfListener;
    bool _isAudioActive = false;
    double _begin = 0;
    double _resumedAt = 0;  // when the source last started playing from _begin
};
