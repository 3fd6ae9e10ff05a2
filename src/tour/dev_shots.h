#pragma once
// The screenshot tour, started by "-qshots <folder>" on the command line.
// Early version: the switch and its effects at start-up (the store wiped,
// the sound muted, running in the background); the script comes with the tour.
#include <string>

#include "platform/component.h"

namespace qv {

class App;

class DevShots : public Component {
public:
    static constexpr const char* Switch = "-qshots";

    // The output folder from the command line.
    std::string folder;

    // At start-up, before the world loads: when the switch is given with a
    // folder, adds the tour to the app's object and wipes the store first.
    static void StartIfAsked(App& app);
};

}  // namespace qv
