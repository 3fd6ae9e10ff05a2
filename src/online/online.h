#pragma once
// The game back-end client. Only the upload mark stands so far: the world's
// save marks the progress as changed and the status badge uploads it later.
// Begin adds the badge component; signing in and uploading come later.
#include "platform/component.h"

namespace qv {

class GameObject;

class Online {
public:
    // The status badge on the app's root object (early version: draws nothing yet).
    class OnlineBadge : public Component {};

    // Once at start-up: adds the badge to host.
    static void Begin(GameObject* host);

    // Marks the progress for upload; may be called any number of times.
    static void ProgressChanged();
    static bool ProgressMarked();
    static void ClearProgressMark();
};

}  // namespace qv
