#pragma once
// What the game is showing when the tour takes a shot, written beside the
// picture as <shot>.json so a checker can tell whether the shot shows what
// its name says: the screen, what is selected or open on it, the three rally
// slots and the health of the monster a rally fights or of the selected one.
#include <string>
#include <string_view>

#include "platform/json.h"

namespace qv {

class App;

class TourRecord {
public:
    // The state of the running game for the shot `shot` of step `step`.
    static Json Of(const App& app, std::string_view shot, int step);
    // Writes `record` to folder/<shot>.json; false when it cannot be written.
    static bool Write(const std::string& folder, std::string_view shot, const Json& record);
};

}  // namespace qv
