/*
 * Joins the letter v and the platform's version string afresh on each call.
 */
#include "app/game_version.h"

#include "platform/application.h"

namespace qv {

std::string GameVersion::Display() { return "v" + Application::Version(); }

}  // namespace qv
