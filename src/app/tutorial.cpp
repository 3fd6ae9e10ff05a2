/*
 * Runs the guided introduction as a position in the Steps table. Screens call OnScreen to say what
 * is shown and to hand over their point finder and focuser, and call Event when something happens;
 * either can move the step, and such moves go through SetStep, which stores it. OnGui shows the
 * card when the step belongs to the reported screen, runs the focuser once, and frames the step's
 * button or world point.
 */
#include "app/tutorial.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/app.h"
#include "app/juice.h"
#include "app/start_screen.h"
#include "app/ui.h"
#include "platform/camera.h"
#include "platform/game_object.h"
#include "platform/gui.h"
#include "platform/prefs.h"
#include "platform/screen.h"
#include "platform/time.h"

namespace qv {
namespace {

constexpr int kDepth = -100;
constexpr Color kEdge{1.0f, 0.85f, 0.3f, 1.0f};

// StepCount itself is allowed and means finished: -3 becomes 0 and 40 becomes 11.
int Clamped(int s) { return std::clamp(s, 0, Tutorial::StepCount); }

}  // namespace

void Tutorial::Create(GameObject* host) {
    if (!host) return;
    Tutorial* t = host->AddComponent<Tutorial>();
    // The stored step is outside input: keep it within the table.
    t->step = Clamped(Prefs::GetInt(StepKey, 0));
    // Set last, so the static entry points find the component only once its step is loaded.
    I = t;
}

Tutorial::~Tutorial() {
    if (I == this) I = nullptr;
}

// Returns nullptr for the finished value 11, which is one past the table's last row; callers must
// check.
const Tutorial::Step* Tutorial::Current() const {
    if (step < 0 || step >= StepCount) return nullptr;
    return &Steps[static_cast<size_t>(step)];
}

void Tutorial::SetStep(int s) {
    step = Clamped(s);
    // Makes the focuser run again even when a fallback sets the step that is already current.
    focusedStep = -1;
    Prefs::SetInt(StepKey, step);
    Prefs::Save();
}

// Replaces the previous screen's callbacks. They are kept until the next report, so what they
// capture must live that long.
void Tutorial::OnScreen(Where where, PointFinder finder, Focuser focus) {
    if (I == nullptr) return;
    I->screen = where;
    I->pointFinder = std::move(finder);
    I->focuser = std::move(focus);
    I->focusedStep = -1;
    // Back on the map from a step of another screen: that step's way in starts again.
    const Step* s = I->Current();
    // Leaving the city during step 4 goes back to step 3, the City button. Step 5 waits for
    // "world_opened" and is exempt, as returning to the map is its goal. "battle_done" has to
    // arrive before the map reports itself, or step 8 falls back to 7. The string_view compares
    // the text, not the pointers.
    if (where == Where::World && s && s->where != Where::World && !(s->waitFor && std::string_view(s->waitFor) == "world_opened"))
        I->SetStep(s->fallback);
}

// A name the current step does not wait for is dropped, not remembered, so an event that comes too
// early has to happen again.
void Tutorial::Event(std::string_view name) {
    if (I == nullptr) return;
    const Step* s = I->Current();
    if (s && s->waitFor && name == s->waitFor) I->SetStep(I->step + 1);
}

void Tutorial::DebugSkip() {
    if (I) I->SetStep(StepCount);
}

bool Tutorial::CardVisible() const {
    const Step* s = Current();
    return s && s->where == screen && Time::TimeScale() != 0.0f && !StartScreen::Showing && !Juice::AdPlaying();
}

void Tutorial::OnGui() {
    if (!CardVisible()) return;
    Gui::depth = kDepth;
    Ui::Begin();
    // Refers to a row of the static table, so it stays valid, and still means the step being
    // drawn, after a button below changes step.
    const Step& s = *Current();
    const float bar = Ui::Bar();
    const float W = static_cast<float>(Screen::Width());

    // Runs once per step and screen report, and only while painting, so the other event passes of
    // a frame do not move the view again.
    if (step != focusedStep && Event::Current().type == EventType::Repaint) {
        focusedStep = step;
        if (focuser) {
            const char* key = s.point ? s.point : s.mark;
            focuser(key ? key : "");
        }
    }

    // At 1920 x 1080 the width is min(1190, 1080) = 1080 px. The text box ends 0.15 bar before the
    // buttons' column.
    const float w = std::min(0.62f * W, 11 * bar);
    const float x = (W - w) / 2;
    const float y = 1.75f * bar;
    Ui::Panel(Rect{x, y, w, 1.25f * bar}, kEdge);
    Ui::Icon(Rect{x + 0.15f * bar, y + 0.2f * bar, 0.85f * bar, 0.85f * bar}, "icon_captain", 1.0f);
    Gui::Label(Rect{x + 1.15f * bar, y + 0.05f * bar, w - 3.3f * bar, 1.15f * bar}, s.text, Ui::Label());

    const float bx = x + w - 2 * bar;
    // Kept from before the click: Next changes step at once, yet the Skip button must still be
    // judged by the step on the card.
    const int shown = step;
    if (!s.waitFor) {
        const bool last = shown == StepCount - 1;
        if (Ui::Btn(Rect{bx, y + 0.12f * bar, 1.85f * bar, 0.55f * bar}, last ? "<b>Done</b>" : "<b>Next</b>")) SetStep(shown + 1);
    }
    if (shown < StepCount - 1 && step < StepCount) {
        if (Ui::Btn(Rect{bx, y + 0.72f * bar, 1.85f * bar, 0.42f * bar}, "Skip tutorial")) SetStep(StepCount);
    }

    if (const std::optional<Rect> target = Target(s)) DrawPointer(*target);
}

// Tries the GUI mark first, then the world point. A mark not drawn lately gives no target, so the
// pointer vanishes together with its button.
std::optional<Rect> Tutorial::Target(const Step& s) const {
    Rect r;
    if (s.mark && Ui::TryGetMark(s.mark, r)) return r;
    if (!s.point || !pointFinder) return std::nullopt;
    const std::optional<Vec3> world = pointFinder(s.point);
    Camera* cam = App::I && App::I->Cam ? App::I->Cam : Camera::Main();
    if (!world || !cam) return std::nullopt;
    const Vec3 sp = cam->WorldToScreenPoint(*world);
    const float bar = Ui::Bar();
    const float H = static_cast<float>(Screen::Height());
    // Screen points count y from the bottom, GUI rects from the top. With a height of 1080 and a
    // bar of 98, the point (500, 300) gives a square whose top is 1080 - 300 - 49 = 731.
    return Rect{sp.x - bar / 2, H - sp.y - bar / 2, bar, bar};
}

void Tutorial::DrawPointer(const Rect& T) const {
    const float bar = Ui::Bar();
    const float H = static_cast<float>(Screen::Height());
    // Swings between 0 and 1 about once a second, and in unscaled time, so the game's speed does
    // not affect it.
    const float p = 0.5f + 0.5f * std::sin(6.0f * Time::UnscaledTime());
    const Color saved = Gui::color;
    Gui::color = Color{kEdge.r, kEdge.g, kEdge.b, 0.5f + 0.5f * p};
    // The four strips lie wholly outside the target, leaving the button itself uncovered.
    const float t = std::max(3.0f, 0.06f * bar);
    Gui::DrawTexture(Rect{T.x - t, T.y - t, T.width + 2 * t, t}, Texture::White());
    Gui::DrawTexture(Rect{T.x - t, T.y + T.height, T.width + 2 * t, t}, Texture::White());
    Gui::DrawTexture(Rect{T.x - t, T.y, t, T.height}, Texture::White());
    Gui::DrawTexture(Rect{T.x + T.width, T.y, t, T.height}, Texture::White());
    Gui::color = saved;

    const float s = 0.9f * bar;
    const float ax = T.x + T.width / 2 - s / 2;
    const Affine2 matrix = Gui::matrix;
    float ay;
    if (T.y < 0.3f * H) {
        // Near the top the arrow goes below the target, turned to point up.
        ay = T.y + T.height + t + 0.25f * bar * p;
        // A half turn about the arrow's own centre keeps it in the same rect; the matrix is put
        // back after drawing so nothing else turns.
        Gui::RotateAroundPivot(180.0f, Vec2{ax + s / 2, ay + s / 2});
    } else {
        ay = T.y - t - s - 0.25f * bar * p;
    }
    Ui::Icon(Rect{ax, ay, s, s}, "icon_arrow", 1.0f);
    Gui::matrix = matrix;
}

}  // namespace qv
