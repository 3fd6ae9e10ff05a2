#pragma once
// The game back-end client. Only the upload mark stands so far: the world's
// save marks the progress as changed and the status badge uploads it later.

namespace qv {

class Online {
public:
    // Marks the progress for upload; may be called any number of times.
    static void ProgressChanged();
    static bool ProgressMarked();
    static void ClearProgressMark();
};

}  // namespace qv
