#pragma once
// Hint cards. Early version: the trigger that gameplay code calls, the
// instance made at start-up and the flag the screen switches set; the queue
// and the cards come with the hints themselves, so a trigger is ignored.
#include <memory>
#include <string_view>

namespace qv {

class GameObject;

class Hints {
public:
    static inline Hints* I = nullptr;
    // True while the world map is the screen shown (set by the app's screen switches).
    static inline bool OnMap = false;

    // Once at start-up.
    static void Create(GameObject* host) {
        static std::unique_ptr<Hints> owned;
        owned = std::make_unique<Hints>();
        I = owned.get();
    }

    static void Trigger(std::string_view id) {
        if (I == nullptr) return;
    }
};

}  // namespace qv
