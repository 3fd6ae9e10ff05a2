#include "tour/dev_shots.h"

#include "app/app.h"
#include "audio/sound.h"
#include "platform/application.h"
#include "platform/game_object.h"
#include "platform/prefs.h"

namespace qv {

void DevShots::StartIfAsked(App& app) {
    const auto& args = Application::CommandLineArgs();
    for (size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] != Switch) continue;
        DevShots* tour = app.gameObject.AddComponent<DevShots>();
        tour->folder = args[i + 1];
        Prefs::DeleteAll();
        Sound::SetMuted(true);
        Application::SetRunInBackground(true);
        return;
    }
}

}  // namespace qv
