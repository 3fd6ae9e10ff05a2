/*
 * Each update compares the wanted track with the playing one. When they differ, a finished render
 * moves from jobs_ through TakeRender into clips_, the two sources swap roles, and the new one
 * starts at volume 0 while the other fades. Until that clip exists the current track simply plays
 * on and the check repeats next frame.
 */
#include "audio/music.h"

#include <cmath>
#include <string>
#include <utility>

#include "audio/composer.h"
#include "audio/sound.h"
#include "platform/audio_source.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/time.h"

namespace qv {
namespace {

// Read only while Create starts the renders, so a custom renderer has to be set before that.
Music::Renderer& CustomRenderer() {
    static Music::Renderer renderer;
    return renderer;
}

Task<std::vector<float>> StartRender(Track track) {
    if (CustomRenderer()) return CustomRenderer()(track);
    if (track == Track::Calm) return Tasks::Run([] { return Composer::Calm(Music::Rate); });
    return Tasks::Run([] { return Composer::Battle(Music::Rate); });
}

const char* NameOf(Track track) { return track == Track::Calm ? "Calm" : "Battle"; }

// Moves v towards target by at most step, landing on it when within reach.
float MoveTowards(float v, float target, float step) {
    // Landing exactly on the target stops the value from swinging around it and lets Step see a
    // volume of 0, at which it stops the old source.
    if (std::fabs(target - v) <= step) return target;
    return v + (target > v ? step : -step);
}

AudioSource* MakeSource(GameObject& host) {
    auto* source = host.AddComponent<AudioSource>();
    source->SetLoop(true);
    source->SetVolume(0.0f);
    return source;
}

}  // namespace

void Music::Create(GameObject* host) {
    if (host == nullptr) return;
    Music* music = host->AddComponent<Music>();
    I = music;
    music->now_ = MakeSource(*host);
    music->old_ = MakeSource(*host);
    for (Track track : {Track::Calm, Track::Battle}) music->jobs_[track] = StartRender(track);
}

void Music::Play(Track track) {
    const int t = static_cast<int>(track);
    if (I == nullptr || t < 0 || t >= TrackCount) return;
    I->want_ = track;
}

void Music::SetRenderer(Renderer renderer) { CustomRenderer() = std::move(renderer); }

Music::~Music() {
    // A newer player may already have taken over I; it must stay registered.
    if (I == this) I = nullptr;
}

void Music::Update() { Step(Time::UnscaledDeltaTime()); }

// Takes the finished render of track, once; false while it runs, after it failed, or without one.
bool Music::TakeRender(Track track) {
    const auto job = jobs_.find(track);
    if (job == jobs_.end() || !job->second.IsDone()) return false;
    // The failed job is erased, so the warning appears once and the track is not rendered again.
    if (job->second.Failed()) {
        Log::Warning("Music failed: " + job->second.Error());
        jobs_.erase(job);
        return false;
    }
    // The samples are moved out before the erase, which destroys the job that holds them.
    std::vector<float> samples = std::move(job->second.Result());
    jobs_.erase(job);
    ClipRef clip = AudioClip::Create(NameOf(track), std::move(samples), Rate);
    if (!clip) return false;
    clips_[track] = std::move(clip);
    return true;
}

void Music::Step(float dt) {
    if (want_ != playing_) {
        if (want_ != Track::None && !clips_.contains(want_)) TakeRender(want_);
        const auto clip = clips_.find(want_);
        if (want_ == Track::None || clip != clips_.end()) {
            // The source that was fading out is reused for the new track; Stop cuts off whatever
            // was left of its fade.
            std::swap(now_, old_);
            if (AudioSource* now = now_.Get()) {
                now->Stop();
                now->SetClip(want_ == Track::None ? nullptr : clip->second);
                now->SetVolume(0.0f);
                if (now->Clip()) now->Play();
            }
            playing_ = want_;
        }
    }
    // Turning the music off only fades the volume, so the song runs on unheard and returns
    // mid-tune.
    const float target = Sound::MusicOff() ? 0.0f : Volume[static_cast<int>(playing_)];
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    // At full volume 0.5 the fade in takes 0.75 s, the fade out 0.5 s.
    if (AudioSource* now = now_.Get()) now->SetVolume(MoveTowards(now->Volume(), target, dt / 1.5f));
    if (AudioSource* old = old_.Get()) {
        old->SetVolume(MoveTowards(old->Volume(), 0.0f, dt));
        if (old->IsPlaying() && old->Volume() <= 0.0f) old->Stop();
    }
}

}  // namespace qv
