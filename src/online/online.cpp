#include "online/online.h"

#include "platform/game_object.h"

namespace qv {

namespace {
bool progressMarked = false;
}

void Online::Begin(GameObject* host) {
    if (host) host->AddComponent<OnlineBadge>();
}

void Online::ProgressChanged() { progressMarked = true; }
bool Online::ProgressMarked() { return progressMarked; }
void Online::ClearProgressMark() { progressMarked = false; }

}  // namespace qv
