#pragma once
// The self-update check. Early version: Begin adds the component unless the
// app came from the Play store; with no installed version code (0, the
// desktop build's default) no check is made, so it stays hidden. The
// manifest request, the download and the screens come with the updater.
#include "platform/component.h"

namespace qv {

class GameObject;

class UpdateCheck : public Component {
public:
    enum class Step { Checking = 0, Hidden = 1, Offer = 2, Downloading = 3, Install = 4, Failed = 5 };

    Step step = Step::Checking;
    float shownAt = 0.0f;

    // Once at start-up, with the app's root object.
    static void Begin(GameObject* host);
    void Start() override;
};

}  // namespace qv
