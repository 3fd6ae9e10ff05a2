#pragma once
#include <string>

namespace qv {

// The version text shown on the start screen.
class GameVersion {
public:
    // "v" and the application's version.
    static std::string Display();
};

}  // namespace qv
