#pragma once
// Hint cards. Early version: the trigger that gameplay code calls, the
// component added at start-up and the flag the screen switches set; the
// queue and the cards come with the hints themselves, so a trigger is ignored.
#include <string_view>

#include "platform/component.h"

namespace qv {

class GameObject;

class Hints : public Component {
public:
    static inline Hints* I = nullptr;
    // True while the world map is the screen shown (set by the app's screen switches).
    static inline bool OnMap = false;

    // Once at start-up: adds the component to host.
    static void Create(GameObject* host);

    static void Trigger(std::string_view id) {
        if (I == nullptr) return;
    }

    ~Hints() override;
};

}  // namespace qv
