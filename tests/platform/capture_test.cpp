// The PNG writer checks every write and the close of its file: a picture
// that cannot be written fully is a failure with its reason, never a file
// that merely looks written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/capture.h"
#include "platform/texture.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Red alternates between 0 and 255, green holds the column and blue the row, so a swapped, shifted
// or flipped pixel shows up by its value: (3, 2) is 255, 3, 2, 255. Row 0 is the top of the
// picture. The casts keep 8 bits, so positions stay distinct only up to 256 in either direction.
CapturedImage Checkerboard(int w, int h) {
    CapturedImage image;
    image.width = w;
    image.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t v = (x + y) % 2 ? 255 : 0;
            image.rgba.insert(image.rgba.end(), {v, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 255});
        }
    return image;
}

class PngWriter : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps runs at the same time apart; clearing the folder first drops what
        // an ended process with the same id may have left.
        base = fs::path(::testing::TempDir()) / ("qv_png_" + std::to_string(::getpid()));
        fs::remove_all(base);
        // This also creates base itself, so it has to come before the plain file below.
        fs::create_directories(base / "shot-as-folder.png");
        std::ofstream(base / "file") << "not a folder";
    }
    void TearDown() override { fs::remove_all(base); }
    fs::path base;
};

TEST_F(PngWriter, APictureThatCannotBeWrittenFullyIsAFailureWithItsReason) {
    // The reasons are the system's own error texts. /dev/full can be opened and fails only once
    // bytes reach it, while the other two paths already fail at the open.
    const struct {
        const char* what;
        std::string path;
        const char* reason;
    } cases[] = {
        {"a full disk", "/dev/full", "No space left on device"},
        {"a folder that takes no files", (base / "file" / "shot.png").string(), "Not a directory"},
        {"a folder where the file should be", (base / "shot-as-folder.png").string(), "Is a directory"},
    };
    const CapturedImage image = Checkerboard(200, 120);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(WritePng(image, c.path, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    EXPECT_TRUE(fs::exists("/dev/full"));  // a device is never removed
}

TEST_F(PngWriter, AWrittenPictureReadsBackPixelForPixel) {
    const CapturedImage image = Checkerboard(33, 17);
    const std::string path = (base / "shot.png").string();
    std::string error;
    ASSERT_TRUE(WritePng(image, path, &error)) << error;
    auto png = Texture::LoadPng(path);
    ASSERT_NE(png, nullptr);
    ASSERT_EQ(png->Width(), 33);
    ASSERT_EQ(png->Height(), 17);
    // First, inner and last rows and columns, so an error at an edge is seen too.
    for (int y : {0, 5, 16})
        for (int x : {0, 7, 32}) {
            // Textures keep rows bottom-up.
            const Color c = png->GetPixel(x, 16 - y);
            // Adding 0.5 rounds to the nearest byte; a bare cast could turn 6.9999 into 6.
            EXPECT_EQ(static_cast<int>(c.r * 255.0f + 0.5f), (x + y) % 2 ? 255 : 0);
            EXPECT_EQ(static_cast<int>(c.g * 255.0f + 0.5f), x);
            EXPECT_EQ(static_cast<int>(c.b * 255.0f + 0.5f), y);
        }
}

}  // namespace
}  // namespace qv
