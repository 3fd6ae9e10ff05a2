#pragma once
// Hint cards. Early version: only the trigger that gameplay code calls. The
// component is not built yet, so it never exists and a trigger is ignored,
// as it is whenever the component does not exist.
#include <string_view>

namespace qv {

class Hints {
public:
    static inline Hints* I = nullptr;

    static void Trigger(std::string_view id) {
        if (I == nullptr) return;
    }
};

}  // namespace qv
