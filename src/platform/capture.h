#pragma once
// The frame as pixels or a PNG file. Capturing rasterises the most recent
// completed draw list (in --headless this is the only time pixels are made).
#include <cstdint>
#include <string>
#include <vector>

namespace qv {

struct CapturedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // rows top-down
};

class Capture {
public:
    // False, with a logged error, when no renderer could be made or the file
    // could not be written.
    static bool SavePng(const std::string& path);
    static bool ReadPixels(CapturedImage& image);
};

}  // namespace qv
