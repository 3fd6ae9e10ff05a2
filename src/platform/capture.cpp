/*
 * Turns the last completed frame into pixels and, on request, a PNG on disk. The pixels come from
 * the current engine's backend, which rasterises the finished draw list; they are then encoded in
 * memory and written out in a separate step. The helpers hand a reason back through an optional
 * error string, and the Capture methods log it, so WritePng itself logs nothing.
 */
#include "platform/capture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/draw_list.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render_backend.h"

namespace qv {
namespace {

// The PNG is encoded into memory and then written here, so that every write
// and the close of the file are checked: the image library leaves a failed
// flush or close unreported, and a full disk would pass for success.
size_t AppendToBuffer(SDL_RWops* sink, const void* data, size_t size, size_t count) {
    // data1 holds the address of the vector that EncodePng put there; the sink does not own it.
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(sink->hidden.unknown.data1);
    const auto* from = static_cast<const std::uint8_t*>(data);
    bytes->insert(bytes->end(), from, from + size * count);
    // Counted in items, not bytes: for size 1 and count 500, 500 bytes are added and 500 is
    // returned, which reports a full write.
    return count;
}

bool EncodePng(const CapturedImage& image, std::vector<std::uint8_t>& bytes, std::string* error) {
    // The surface borrows the image's pixels instead of copying them, so image must outlive it. A
    // row is width * 4 bytes: 5120 for a width of 1280.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width,
                                                              image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_RWops* sink = surface ? SDL_AllocRW() : nullptr;
    if (!sink) {
        if (error) *error = SDL_GetError();
        if (surface) SDL_FreeSurface(surface);
        return false;
    }
    sink->type = SDL_RWOPS_UNKNOWN;
    sink->size = [](SDL_RWops*) -> Sint64 { return -1; };
    sink->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
    sink->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    sink->write = AppendToBuffer;
    sink->close = [](SDL_RWops* self) -> int {
        SDL_FreeRW(self);
        return 0;
    };
    sink->hidden.unknown.data1 = &bytes;
    // The final 1 has the library close the sink, and the close callback frees it; freeing it here
    // as well would be a double free.
    const int result = IMG_SavePNG_RW(surface, sink, 1);
    SDL_FreeSurface(surface);
    if (result != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    return true;
}

std::string SystemError(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

bool WriteFile(const std::vector<std::uint8_t>& bytes, const std::string& path, std::string* error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        if (error) *error = SystemError("opening the file");
        return false;
    }
    std::string why;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) why = SystemError("writing");
    if (why.empty() && std::fflush(file) != 0) why = SystemError("writing");
    // Closes even after a failed write, so the handle is released, but the first failure's reason
    // is kept.
    if (std::fclose(file) != 0 && why.empty()) why = SystemError("closing the file");
    if (why.empty()) return true;
    if (error) *error = why;
    // A cut-off picture must not pass for a shot; only a file of our own is
    // removed (never a device such as /dev/full).
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) std::filesystem::remove(path, ec);
    return false;
}

}  // namespace

bool WritePng(const CapturedImage& image, const std::string& path, std::string* error) {
    // The encoder reads height rows of width * 4 bytes, so the buffer must match exactly: 1280 x
    // 720 needs 3,686,400 bytes. Widening before multiplying keeps the product out of int range
    // limits.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        if (error) *error = "no pixels";
        return false;
    }
    std::vector<std::uint8_t> bytes;
    // The file is opened only after encoding succeeds, so an encoding failure leaves an existing
    // file at path untouched.
    return EncodePng(image, bytes, error) && WriteFile(bytes, path, error);
}

bool Capture::ReadPixels(CapturedImage& image) {
    Engine* engine = Engine::Current();
    // Backend() may create the renderer here, on the first capture of a headless run.
    RenderBackend* backend = engine ? engine->Backend() : nullptr;
    if (!backend) {
        Log::Exception("Capture failed: no renderer is available (see the warning above).");
        return false;
    }
    std::string error;
    if (!backend->Rasterise(DrawList::Last(), image, &error)) {
        Log::Exception("Capture failed: " + error);
        return false;
    }
    return true;
}

bool Capture::SavePng(const std::string& path) {
    CapturedImage image;
    // ReadPixels has already logged its reason.
    if (!ReadPixels(image)) return false;
    std::string error;
    if (!WritePng(image, path, &error)) {
        Log::Exception("Couldn't write the screenshot " + path + ": " + error);
        return false;
    }
    return true;
}

}  // namespace qv
