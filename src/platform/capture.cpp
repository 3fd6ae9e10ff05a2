/*
 * Renders the last completed draw list into an image through the current engine's backend, and
 * SavePng writes that image to a file. Each failure is logged at the step where it happens, and
 * the caller gets false.
 */
#include "platform/capture.h"

#include "platform/draw_list.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render_backend.h"

namespace qv {

bool Capture::ReadPixels(CapturedImage& image) {
    Engine* engine = Engine::Current();
    // Having no current engine is treated like having no renderer.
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
    // ReadPixels has already logged the reason.
    if (!ReadPixels(image)) return false;
    std::string error;
    if (!WritePng(image, path, &error)) {
        Log::Exception("Couldn't write the screenshot " + path + ": " + error);
        return false;
    }
    return true;
}

}  // namespace qv
