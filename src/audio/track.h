#pragma once
// The music tracks; the numbers index Music::Volume.
namespace qv {

enum class Track {
    None = 0,  // silence
    Calm = 1,
    Battle = 2,
};

inline constexpr int TrackCount = 3;

}  // namespace qv
