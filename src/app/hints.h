#pragma once
// Hint cards: each feature of the world map is explained once, when the
// player first meets it, in a small card at the top right with a picture, a
// bold title, a few sentences and "<b>Got it</b>". Gameplay code triggers a
// hint by id; seen hints are stored and never show again; triggered hints
// queue and show one at a time, only on the map and only when nothing more
// important (the tutorial, the start screen, an advert, the vacation) is up.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"

namespace qv {

class GameObject;

class Hints : public Component {
public:
    struct Hint {
        const char* id;
        const char* icon;
        const char* title;
        const char* text;
    };
    static constexpr int HintCount = 14;
    static const std::array<Hint, HintCount> All;
    static constexpr const char* KeyPrefix = "hint_";
    // Unscaled seconds: before a first hint, and between one and the next.
    static constexpr float FirstWait = 0.4f;
    static constexpr float NextWait = 1.2f;

    static inline Hints* I = nullptr;
    // True while the world map is the screen shown (set by the app's screen switches).
    static inline bool OnMap = false;

    std::vector<std::string> queue;  // in trigger order; the first is shown
    float wait = 0.0f;               // unscaled seconds before any card shows

    // Once at start-up: adds the component to host.
    static void Create(GameObject* host);
    // The row of id, or nullptr for an id not in the table.
    static const Hint* Find(std::string_view id);
    // Its stored flag is 1.
    static bool Seen(std::string_view id);
    // Queues an unseen, known, not yet queued hint.
    static void Trigger(std::string_view id);
    // A card may show now.
    static bool CanShow();

    // The screenshot tour: every hint seen (not written to disk), the queue emptied.
    static void DebugSeenAll();
    // The screenshot tour: the hint unseen, queued and shown without waiting.
    static void DebugShow(std::string_view id);

    void Update() override;
    void OnGui() override;
    ~Hints() override;
};

}  // namespace qv
