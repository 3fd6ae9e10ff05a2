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

// Writes image as a PNG file. False, with the reason, when any write or the
// closing of the file fails (a full disk, a folder that takes no files);
// a file left half written is removed.
bool WritePng(const CapturedImage& image, const std::string& path, std::string* error);

}  // namespace qv
