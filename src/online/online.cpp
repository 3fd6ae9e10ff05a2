#include "online/online.h"

namespace qv {

namespace {
bool progressMarked = false;
}

void Online::ProgressChanged() { progressMarked = true; }
bool Online::ProgressMarked() { return progressMarked; }
void Online::ClearProgressMark() { progressMarked = false; }

}  // namespace qv
