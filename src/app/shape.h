#pragma once
// The fallback shapes drawn in code wherever a picture is missing.

namespace qv {

enum class Shape { Square = 0, Circle = 1, Triangle = 2 };

}  // namespace qv
