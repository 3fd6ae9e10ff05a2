/*
 * The first half synthesises each effect as a mono float buffer; the second half owns the clips
 * made from them and decides when one may sound. Init renders the clips once, in enum order, from
 * one shared noise generator, so a change in how many values one recipe draws alters the noise of
 * later ones. Play then passes a request through its gates, start-up, silent scenes and the
 * minimum gap, before handing the clip to a single source. The sound mode is kept in the
 * preferences alone and read from there by the effects and the music player.
 */
#include "audio/sound.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "app/juice.h"
#include "app/ui.h"
#include "audio/music.h"
#include "platform/audio_listener.h"
#include "platform/audio_source.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace qv {
namespace {

// The recipes compute in float, sample by sample, in the order written.
constexpr float TwoPi = 6.2831855f;
constexpr float Pi = 3.1415927f;
constexpr float SampleRate = 44100.0f;
// Must equal SampleRate: recipes count time with one and the clips are played at the other, so a
// difference would shift pitch and length.
constexpr int RateInt = 44100;

// All mutable state of the sound system in one object, so that Reset can replace it at once.
// Before Init the clips are null and the source handle is empty.
struct SoundState {
    Handle<AudioSource> source;
    bool initialized = false;
    std::array<ClipRef, SfxCount> clips{};
    std::array<float, SfxCount> lastPlayed{};
    std::array<float, SfxCount> minGap{};
    SeededRandom rng{7};  // feeds only the effects' noise
    std::function<float()> clock;
    // Roots of scenes not on screen.
    std::vector<Handle<GameObject>> silent;
};

SoundState& State() {
    static SoundState state;
    return state;
}

float Saw(float c) { return 2.0f * (c - std::floor(c)) - 1.0f; }
float Min1(float x) { return std::min(1.0f, x); }
float Time(int i) { return static_cast<float>(i) / SampleRate; }

// The sample count is cut to a whole number: 0.5 s gives 22,050 zeros, which matters to recipes
// that add into the buffer.
std::vector<float> Buffer(float seconds) { return std::vector<float>(static_cast<size_t>(static_cast<int>(seconds * SampleRate)), 0.0f); }

float Noise(SeededRandom& rng) { return static_cast<float>(2.0 * rng.Unit() - 1.0); }

std::vector<float> BufferOf(Sfx sfx) { return Buffer(SfxDefs[static_cast<int>(sfx)].seconds); }

// One brass note added into d: a filtered saw with vibrato, held then released.
void Brass(std::vector<float>& d, int midi, float start, float length, float volume) {
    const float f = 440.0f * std::exp2(static_cast<float>(midi - 69) / 12.0f);
    const int at = static_cast<int>(start * SampleRate);
    // The extra 0.25 s holds the release; by then the envelope is down to about 0.02.
    const int run = static_cast<int>((length + 0.25f) * SampleRate);
    const int size = static_cast<int>(d.size());
    float c = 0.0f;
    float y = 0.0f;
    for (int k = 0; k < run && at + k < size; ++k) {
        const float t = Time(k);
        const float v = std::sin(TwoPi * 5.5f * t);
        const float attack = Min1(t / 0.02f);
        const float brightness = std::clamp(12.0f * t, 0.0f, 1.0f);
        // Both halves meet at 0.75 when t equals length, so the release begins without a jump.
        const float envelope = t < length ? 1.0f - 0.25f * t / length : 0.75f * std::exp(-14.0f * (t - length));
        c += f * (1.0f + 0.003f * v) / SampleRate;
        // The filter factor climbs from 0.08 to 0.25 in the first 83 ms, so the tone opens up
        // after the attack as a blown note does.
        y += (Saw(c) - y) * (0.08f + 0.17f * brightness);
        d[at + k] += y * attack * envelope * volume;
    }
}

std::vector<float> Cannon(SeededRandom& rng) {
    std::vector<float> d = BufferOf(Sfx::Cannon);
    float phase = 0.0f;
    float ln = 0.0f;
    for (size_t i = 0; i < d.size(); ++i) {
        const float t = Time(static_cast<int>(i));
        const float n = Noise(rng);
        const float f = 40.0f + 90.0f * std::exp(-6.0f * t);
        // The phase is summed because the pitch glides, here from 130 Hz towards 40 Hz; sin(f * t)
        // with a changing f would give a wrong pitch.
        phase += TwoPi * f / SampleRate;
        ln += (n - ln) * 0.08f;
        d[i] = std::exp(-9.0f * t) * (0.8f * std::sin(phase) + 1.6f * ln) * 0.6f;
    }
    return d;
}

std::vector<float> Harpoon(SeededRandom& rng) {
    std::vector<float> d = BufferOf(Sfx::Harpoon);
    float phase = 0.0f;
    for (size_t i = 0; i < d.size(); ++i) {
        const float t = Time(static_cast<int>(i));
        const float n = Noise(rng);
        const float f = 250.0f + 1200.0f * std::exp(-14.0f * t);
        phase += TwoPi * f / SampleRate;
        // The noise has a second, faster decay, so it marks only the launch while the tone falls
        // from 1450 Hz towards 250 Hz.
        d[i] = std::exp(-18.0f * t) * (0.5f * std::sin(phase) + std::exp(-40.0f * t) * 0.25f * n) * 0.5f;
    }
    return d;
}

std::vector<float> Bell() {
    constexpr std::array<float, 4> ratio = {1.0f, 2.0f, 2.76f, 5.4f};
    constexpr std::array<float, 4> amplitude = {1.0f, 0.45f, 0.3f, 0.15f};
    std::vector<float> d = BufferOf(Sfx::Bell);
    for (size_t i = 0; i < d.size(); ++i) {
        const float t = Time(static_cast<int>(i));
        float sum = 0.0f;
        for (int j = 0; j < 4; ++j) {
            // The partials fade at rates 3, 5, 7 and 9, the higher the sooner. The ratios 2.76 and
            // 5.4 are not whole multiples, which gives the metallic ring.
            sum += std::exp(-static_cast<float>(2 * j + 3) * t) * std::sin(TwoPi * 1046.0f * ratio[j] * t) * amplitude[j];
        }
        d[i] = Min1(200.0f * t) * sum * 0.22f;
    }
    return d;
}

std::vector<float> Sink(SeededRandom& rng) {
    std::vector<float> d = BufferOf(Sfx::Sink);
    float phase = 0.0f;
    float a = 0.0f;
    float b = 0.0f;
    for (size_t i = 0; i < d.size(); ++i) {
        const float t = Time(static_cast<int>(i));
        const float n = Noise(rng);
        const float f = 90.0f + 420.0f * std::exp(-5.0f * t);
        phase += TwoPi * f / SampleRate;
        a += (n - a) * 0.3f;
        b += (a - b) * 0.05f;
        // a - b is noise with both its highest and its lowest parts removed, a bubbling layer
        // under the falling tone.
        d[i] = std::exp(-6.0f * t) * std::sin(phase) * 0.45f + std::exp(-7.0f * t) * (a - b) * 0.8f;
    }
    return d;
}

std::vector<float> Hit(SeededRandom& rng) {
    std::vector<float> d = BufferOf(Sfx::Hit);
    float phase = 0.0f;
    float ln = 0.0f;
    for (size_t i = 0; i < d.size(); ++i) {
        const float t = Time(static_cast<int>(i));
        const float n = Noise(rng);
        const float f = 45.0f + 140.0f * std::exp(-8.0f * t);
        phase += TwoPi * f / SampleRate;
        ln += (n - ln) * 0.1f;
        d[i] = std::exp(-10.0f * t) * std::sin(phase) * 0.8f + std::exp(-20.0f * t) * ln * 0.3f;
    }
    return d;
}

std::vector<float> Roar(SeededRandom& rng) {
    std::vector<float> d = BufferOf(Sfx::Roar);
    float c = 0.0f;
    float s = 0.0f;
    float m = 0.0f;
    for (size_t i = 0; i < d.size(); ++i) {
        const float t = Time(static_cast<int>(i));
        const float n = Noise(rng);
        const float w = std::sin(10.0f * Pi * t);
        // w swings five times a second and moves the pitch between 67 and 83 Hz, which makes the
        // growl waver.
        c += (75.0f + 8.0f * w) / SampleRate;
        s += (Saw(c) - s) * 0.05f;
        m += (n - m) * 0.1f;
        const float rise = Min1(4.0f * t);
        // Without the max the exponent would be positive before 0.3 s and start the roar about
        // twice as loud.
        const float decay = std::exp(-2.5f * std::max(0.0f, t - 0.3f));
        d[i] = rise * decay * (1.2f * s + 0.5f * m) * 0.6f;
    }
    return d;
}

std::vector<float> Click() {
    std::vector<float> d = BufferOf(Sfx::Click);
    for (size_t i = 0; i < d.size(); ++i) {
        const float t = Time(static_cast<int>(i));
        // The fade reaches zero at 0.04 s, the clip's length in SfxDefs. In a longer clip the
        // factor would turn negative and the tone would grow again.
        d[i] = std::sin(TwoPi * 1400.0f * t) * (1.0f - t / 0.04f) * 0.3f;
    }
    return d;
}

std::vector<float> Upgrade() {
    std::vector<float> d = BufferOf(Sfx::Upgrade);
    for (size_t i = 0; i < d.size(); ++i) {
        const float t = Time(static_cast<int>(i));
        const bool first = t < 0.12f;
        const float f = first ? 660.0f : 990.0f;
        // The decay restarts at 0.12 s, so the second tone, a fifth higher, is struck anew.
        const float decay = first ? std::exp(-9.0f * t) : std::exp(-9.0f * (t - 0.12f));
        d[i] = std::sin(TwoPi * f * t) * decay * 0.35f;
    }
    return d;
}

std::vector<float> Coin() {
    std::vector<float> d = BufferOf(Sfx::Coin);
    for (size_t i = 0; i < d.size(); ++i) {
        const float t = Time(static_cast<int>(i));
        // The first ping has fallen to about 5 % when it is cut at 0.05 s, the moment the second
        // one starts.
        const float a = t < 0.05f ? std::sin(TwoPi * 1975.0f * t) * std::exp(-60.0f * t) : 0.0f;
        const float u = t - 0.05f;
        const float b = u >= 0.0f ? std::exp(-14.0f * u) * (std::sin(TwoPi * 2637.0f * u) + 0.4f * std::sin(TwoPi * 5274.0f * u)) : 0.0f;
        d[i] = Min1(800.0f * t) * (a + b) * 0.22f;
    }
    return d;
}

std::vector<float> Pearl() {
    constexpr std::array<float, 3> notes = {1046.5022f, 1318.5103f, 1567.9818f};  // C6, E6, G6
    std::vector<float> d = BufferOf(Sfx::Pearl);
    for (size_t i = 0; i < d.size(); ++i) {
        const float t = Time(static_cast<int>(i));
        float sum = 0.0f;
        for (int j = 0; j < 3; ++j) {
            const float u = t - 0.06f * static_cast<float>(j);
            // Notes start 0.06 s apart; one whose time has not come adds nothing, as a negative u
            // would make its decay factor exceed 1.
            if (u < 0.0f) continue;
            const float v = std::sin(TwoPi * 7.0f * u);
            const float w = TwoPi * notes[j];
            const float tone = std::sin(u * (1.0f + 0.004f * v) * w) + 0.3f * std::sin(u * (3.0f * w));
            sum += std::exp(-6.0f * u) * Min1(300.0f * u) * tone;
        }
        d[i] = sum * 0.14f;
    }
    return d;
}

// Times are in seconds. A note needs length plus 0.25 s after its start to ring out: the last ones
// of DefeatNotes end at 0.7 + 0.75 + 0.25 = 1.7 s, just the clip's length. Brass cuts what goes
// beyond.
struct BrassNote {
    int midi;
    float start;
    float length;
    float volume;
};

std::vector<float> BrassLine(Sfx sfx, std::span<const BrassNote> notes) {
    std::vector<float> d = BufferOf(sfx);
    for (const BrassNote& n : notes) Brass(d, n.midi, n.start, n.length, n.volume);
    return d;
}

// Three rising short notes, then a held C-major chord with G on top.
constexpr std::array<BrassNote, 6> FanfareNotes = {{
    {67, 0.0f, 0.12f, 0.22f}, {72, 0.14f, 0.12f, 0.22f}, {76, 0.28f, 0.12f, 0.22f},
    {79, 0.42f, 0.85f, 0.24f}, {72, 0.42f, 0.85f, 0.12f}, {76, 0.42f, 0.85f, 0.12f},
}};
// A falling minor line ending on C over the G below.
constexpr std::array<BrassNote, 4> DefeatNotes = {{
    {67, 0.0f, 0.3f, 0.2f}, {63, 0.35f, 0.3f, 0.2f}, {60, 0.7f, 0.75f, 0.2f}, {55, 0.7f, 0.75f, 0.1f},
}};

std::vector<float> Whoosh(SeededRandom& rng) {
    std::vector<float> d = BufferOf(Sfx::Whoosh);
    float a = 0.0f;
    float b = 0.0f;
    for (size_t i = 0; i < d.size(); ++i) {
        const float t = Time(static_cast<int>(i));
        const float s = std::sin(Pi * t / 0.6f);
        // The filter opens and closes with the half sine s, from 0.02 up to 0.25 and back. The
        // clamp holds it when rounding takes s slightly below zero at the end.
        const float k = 0.02f + 0.23f * std::clamp(s, 0.0f, 1.0f);
        const float n = Noise(rng);
        a += (n - a) * k;
        b += k * (a - b) * 0.3f;
        d[i] = s * (a - b) * 0.7f;
    }
    return d;
}

std::vector<float> Chest() {
    std::vector<float> d = BufferOf(Sfx::Chest);
    const int size = static_cast<int>(d.size());
    // The creak of the lid over the first 0.28 s.
    constexpr int CreakSamples = 12348;
    float c = 0.0f;
    float cf = 0.0f;
    for (int i = 0; i < CreakSamples && i < size; ++i) {
        const float t = Time(i);
        const float w = std::sin(TwoPi * 30.0f * t);
        c += (110.0f + 40.0f * t + 12.0f * w) / SampleRate;
        cf += (Saw(c) - cf) * 0.15f;
        d[i] += std::sin(Pi * t / 0.28f) * cf * 0.25f;
    }
    // Then seven chime notes, their onsets loosened by a generator of their own.
    constexpr std::array<int, 7> steps = {0, 4, 7, 12, 7, 12, 16};  // C6 E6 G6 C7 G6 C7 E7
    // This is 0.35 s, after which a chime is down to about 1.5 %.
    constexpr int NoteSamples = 15435;
    SeededRandom chime(3);
    for (int k = 0; k < 7; ++k) {
        const float r = static_cast<float>(chime.Unit());
        // The 15 lifts the steps from A4 to C6: step 0 gives 440 x 2^(15/12), about 1046.5 Hz.
        const float f = 440.0f * std::exp2(static_cast<float>(steps[k] + 15) / 12.0f);
        // The shift of up to 0.03 s is smaller than the 0.07 s spacing, so the order holds. The
        // last chime starts between 0.67 and 0.70 s and would run past the 1 s clip; the size test
        // in the loop ends it there.
        const int at = static_cast<int>((0.25f + 0.07f * static_cast<float>(k) + 0.03f * r) * SampleRate);
        for (int m = 0; m < NoteSamples && at + m < size; ++m) {
            const float u = Time(m);
            d[at + m] += std::exp(-12.0f * u) * std::sin(TwoPi * f * u) * Min1(400.0f * u) * 0.1f;
        }
    }
    return d;
}

// Unscaled time keeps the minimum gaps working while the game's time scale is 0.
float Now() {
    const SoundState& s = State();
    return s.clock ? s.clock() : Time::UnscaledTime();
}

}  // namespace

// Only the recipes that take rng advance it; a value outside the enum gives an empty buffer.
std::vector<float> Sound::Make(Sfx sfx, SeededRandom& rng) {
    switch (sfx) {
        case Sfx::Cannon: return Cannon(rng);
        case Sfx::Harpoon: return Harpoon(rng);
        case Sfx::Bell: return Bell();
        case Sfx::Sink: return Sink(rng);
        case Sfx::Hit: return Hit(rng);
        case Sfx::Roar: return Roar(rng);
        case Sfx::Click: return Click();
        case Sfx::Upgrade: return Upgrade();
        case Sfx::Coin: return Coin();
        case Sfx::Pearl: return Pearl();
        case Sfx::Fanfare: return BrassLine(sfx, FanfareNotes);
        case Sfx::Defeat: return BrassLine(sfx, DefeatNotes);
        case Sfx::Whoosh: return Whoosh(rng);
        case Sfx::Chest: return Chest();
    }
    return {};
}

void Sound::Init(GameObject* host) {
    SoundState& s = State();
    if (s.initialized || host == nullptr) return;
    s.initialized = true;
    // A listener already in the scene is kept, and one is added only when none is found.
    if (Scene::FindObjectOfType<AudioListener>() == nullptr) host->AddComponent<AudioListener>();
    s.source = host->AddComponent<AudioSource>();
    for (int i = 0; i < SfxCount; ++i) {
        const Sfx sfx = static_cast<Sfx>(i);
        s.clips[i] = AudioClip::Create(SfxDefs[i].name, Make(sfx, s.rng), RateInt);
        s.minGap[i] = SfxDefs[i].minGap;
    }
    // Zeros would drop a first Roar in the opening 2 s, since its gap is 2 s; from -10 each effect
    // may play at time 0.
    s.lastPlayed.fill(-10.0f);
    AudioListener::SetVolume(Muted() ? 0.0f : 1.0f);
    Music::Create(host);
}

void Sound::SetSilent(GameObject* root, bool silent) {
    if (!root) return;
    auto& list = State().silent;
    // Removing root before adding it again prevents duplicates, and handles of destroyed roots are
    // dropped on the way.
    std::erase_if(list, [root](const Handle<GameObject>& h) { return !h.Get() || h.Get() == root; });
    if (silent) list.emplace_back(root);
}

namespace {

// An effect raised by a component updating inside a silent scene.
bool FromSilentScene(const SoundState& s) {
    if (s.silent.empty()) return false;
    const Component* c = Engine::Updating();
    // Calls made outside a component's update are heard. A component destroyed during its own
    // update is also let through, before its gameObject is touched.
    if (!c || !c->IsAlive()) return false;
    const GameObject* object = &c->gameObject;
    for (const Handle<GameObject>& h : s.silent) {
        const GameObject* root = h.Get();
        if (root && (object == root || object->IsChildOf(root))) return true;
    }
    return false;
}

}  // namespace

void Sound::Play(Sfx sfx, float volume) {
    SoundState& s = State();
    const int i = static_cast<int>(sfx);
    if (!s.initialized || i < 0 || i >= SfxCount) return;
    // This comes before lastPlayed is written, so an effect in a silent scene does not block the
    // same effect on screen.
    if (FromSilentScene(s)) return;
    AudioSource* source = s.source.Get();
    if (source == nullptr) return;
    const float now = Now();
    // With a gap of 0.07 s, Cannon at 1.00 plays, at 1.05 is dropped and at 1.08 plays again,
    // because a dropped call leaves lastPlayed alone.
    if (now - s.lastPlayed[i] < s.minGap[i]) return;
    s.lastPlayed[i] = now;
    source->PlayOneShot(s.clips[i], volume);
}

// 0 means everything sounds, 1 everything is off, 2 only the music is off. A missing entry counts
// as 0.
int Sound::Mode() { return Prefs::GetInt("muted", 0); }

void Sound::SetMode(int mode) {
    Prefs::SetInt("muted", mode);
    Prefs::Save();
    // Only mode 1 silences the listener; in mode 2 effects stay audible and the music player fades
    // itself by asking MusicOff.
    AudioListener::SetVolume(mode == 1 ? 0.0f : 1.0f);
}

bool Sound::Muted() { return Mode() == 1; }

// Unmuting goes to mode 0, so it also brings back music that mode 2 had turned off.
void Sound::SetMuted(bool muted) { SetMode(muted ? 1 : 0); }

bool Sound::MusicOff() { return Mode() != 0; }

const char* Sound::ButtonIcon() {
    switch (Mode()) {
        case 0: return "icon_sound";
        case 2: return "icon_nomusic";
        default: return "icon_mute";
    }
}

const char* Sound::ModeName(int mode) {
    switch (mode) {
        case 0: return "Sound + music";
        case 2: return "Music off";
        default: return "All sound off";
    }
}

void Sound::CycleMode(Vec2 at) {
    const int mode = Mode();
    // The order is 0, 2, 1 and back to 0; an unknown stored mode also leads to 0.
    const int next = mode == 0 ? 2 : (mode == 2 ? 1 : 0);
    SetMode(next);
    const float bar = Ui::Bar();
    Juice::Float(ModeName(next), at + Vec2{-0.6f * bar, 1.1f * bar}, Color{0.75f, 0.9f, 1.0f, 1.0f}, 1.2f);
}

bool Sound::IsInitialized() { return State().initialized; }

ClipRef Sound::ClipOf(Sfx sfx) {
    const int i = static_cast<int>(sfx);
    // Null for a number out of range, and for each effect until Init has run.
    return i >= 0 && i < SfxCount ? State().clips[i] : nullptr;
}

AudioSource* Sound::Source() { return State().source.Get(); }

void Sound::SetClock(std::function<float()> unscaledNow) { State().clock = std::move(unscaledNow); }

// After this Init can run again and, with the generator back at its seed, makes the same noise.
// The stored mode and the components already added to the host are left as they are.
void Sound::Reset() { State() = SoundState{}; }

}  // namespace qv
