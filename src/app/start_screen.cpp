/*
 * Draws the start screen in immediate mode and carries out what the player picks there. OnGui
 * paints the whole screen on each pass and reads the clicks as it goes, with t driving the logo's
 * movement. The guest path closes the screen at once, while the Google Play path raises busy and
 * waits for a callback. Both end in Finish, which lowers Showing; OnGui draws nothing from then
 * on, and a pass that closes the screen through the guest path returns early.
 */
#include "app/start_screen.h"

#include <algorithm>
#include <cmath>

#include "app/account.h"
#include "app/ads.h"
#include "app/app.h"
#include "app/game_version.h"
#include "app/ui.h"
#include "audio/sound.h"
#include "platform/format.h"
#include "platform/game_object.h"
#include "platform/gui.h"
#include "platform/numbers.h"
#include "platform/prefs.h"
#include "platform/screen.h"
#include "platform/time.h"

namespace qv {
namespace {

constexpr int kDepth = -80;

// Gui::color is shared by everything drawn afterwards, so the caller's colour is put back;
// otherwise the next label or picture would take this tint.
void Fill(const Rect& r, Color c) {
    const Color saved = Gui::color;
    Gui::color = c;
    Gui::DrawTexture(r, Texture::White());
    Gui::color = saved;
}

// Works on a copy, because base is usually one of the styles Ui shares between screens.
GuiStyle Sized(const GuiStyle& base, TextAnchor anchor, float size) {
    GuiStyle s = base;
    s.alignment = anchor;
    s.fontSize = num::RoundToInt(size);
    return s;
}

}  // namespace

void StartScreen::Create(GameObject* host) {
    if (!host) return;
    I = host->AddComponent<StartScreen>();
    Showing = true;
}

// Only the registered instance clears the shared state; destroying an older one leaves its
// successor showing.
StartScreen::~StartScreen() {
    if (I == this) {
        I = nullptr;
        Showing = false;
    }
}

void StartScreen::DebugContinue() {
    if (I && Showing) I->Finish();
}

// kind is an Account::Kind passed as a number. Google Play leaves the screen open until the
// sign-in answers; every other value plays as a guest and closes at once.
void StartScreen::Continue(int kind) {
    if (kind == static_cast<int>(Account::Kind::GooglePlay)) {
        SignIn();
        return;
    }
    Account::PlayAsGuest();
    Finish();
}

void StartScreen::SignIn() {
    // Raised before the call, so that an answer delivered immediately can still lower it.
    busy = true;
    message = "Signing in…";
    Account::SignInGooglePlay([this](bool ok, const std::string& why) {
        // On failure the reason stays in message, the note at the foot of the panel, and the
        // lowered busy lets the player try again.
        message = why;
        busy = false;
        if (ok) Finish();
    });
}

void StartScreen::Finish() {
    if (Account::Current == Account::Kind::None) Account::PlayAsGuest();
    // Lowered before StartPlaying, so whatever that call starts already sees the start screen as
    // closed.
    Showing = false;
    SetEnabled(false);
    Sound::Play(Sfx::Upgrade, 0.5f);
    if (App::I) App::I->StartPlaying();
}

void StartScreen::Update() { t += Time::UnscaledDeltaTime(); }

// Draws an empty button first and lays picture and text over it. On a 400 x 100 button the picture
// spans 20 to 90 and the text box 60 to 380; the boxes overlap, so a long caption can run into the
// picture.
bool StartScreen::BigButton(const Rect& r, const char* picture, const std::string& text, const std::string& second) {
    const bool clicked = Ui::Btn(r, {}, Gui::enabled);
    const float h = r.height;
    Ui::Icon(Rect{r.x + 0.2f * h, r.y + 0.15f * h, 0.7f * h, 0.7f * h}, picture, 1.0f);
    const Rect textRect{r.x + 0.6f * h, r.y, r.width - 0.8f * h, h};
    const GuiStyle style = StyleExtensions::Center(Ui::Label());
    if (second.empty()) {
        Gui::Label(textRect, text, style);
        return clicked;
    }
    // Two lines, the second a plain text that is never read as markup (it
    // carries a stored name).
    GuiStyle plain = style;
    plain.richText = false;
    plain.fontSize = num::RoundToInt(0.2f * Ui::Bar());
    // Both lines are measured and centred as one block: with heights 30 and 20 in a 100 px button,
    // the first line starts 25 px down.
    const float h1 = style.CalcSize(text).y;
    const float h2 = plain.CalcSize(second).y;
    const float top = textRect.y + (textRect.height - h1 - h2) / 2;
    Gui::Label(Rect{textRect.x, top, textRect.width, h1}, text, style);
    Gui::Label(Rect{textRect.x, top + h1, textRect.width, h2}, second, plain);
    return clicked;
}

// Only reports the click; the caller flips the setting and passes the new state in on a later
// pass. At a height of 50 the box is 31 px, its dark inside 25 px and the mark for "on" 19 px.
bool StartScreen::Switch(const Rect& r, bool on, const char* text) {
    const bool clicked = Ui::Btn(r, {}, Gui::enabled);
    const float s = 0.62f * r.height;
    const float bx = r.x + 0.2f * r.height;
    const float by = r.y + (r.height - s) / 2;
    Fill(Rect{bx, by, s, s}, Color{0.25f, 0.88f, 0.77f, 1});
    Fill(Rect{bx + 3, by + 3, s - 6, s - 6}, Color{0.03f, 0.1f, 0.16f, 1});
    if (on) Fill(Rect{bx + 6, by + 6, s - 12, s - 12}, Color{0.35f, 1, 0.6f, 1});
    Gui::Label(Rect{bx + s + 0.25f * r.height, r.y, r.width - s - 0.6f * r.height, r.height}, text, Ui::Small());
    return clicked;
}

void StartScreen::OnGui() {
    if (!Showing) return;
    Gui::depth = kDepth;
    Ui::Begin();
    const float W = static_cast<float>(Screen::Width());
    const float H = static_cast<float>(Screen::Height());
    // The same unit as Ui::Bar(); nearly all sizes below are multiples of it, so the layout scales
    // with the screen height.
    const float b = std::max(36.0f, H / 11.0f);
    // Marks the full screen as covered, so Ui::IsCovered answers true for points anywhere on it.
    Ui::Cover(Rect{0, 0, W, H});

    // Backdrop, darkening the lower 60 % towards the bottom.
    Fill(Rect{0, 0, W, H}, Color{0.01f, 0.05f, 0.1f, 0.55f});
    // Twelve strips, each 5 % of the height, run from 40 % down to the bottom edge. Their opacity
    // climbs from 0 to 0.55 on top of the even tint above.
    for (int i = 0; i < 12; i++) {
        const float fi = static_cast<float>(i);
        Fill(Rect{0, (0.4f + 0.05f * fi) * H, W, 0.05f * H}, Color{0.01f, 0.04f, 0.08f, 0.05f * fi});
    }

    // Logo with its slow bob and turning rays.
    const float L = std::min(0.5f * H, 0.31f * W);
    const float x = W / 4 - L / 2;
    const float y = 0.1f * H + 0.08f * b * std::sin(1.6f * t);
    if (auto rays = Ui::Tex("fx_rays")) {
        // The rotation would turn everything drawn after it, so the matrix is saved here and put
        // back once the rays are done.
        const Affine2 matrix = Gui::matrix;
        const Vec2 c{x + L / 2, y + L / 2};
        Gui::RotateAroundPivot(8.0f * t, c);
        const float side = 1.7f * L;
        const Color saved = Gui::color;
        Gui::color = Color{0.4f, 0.9f, 1, 0.25f + 0.1f * std::sin(2.0f * t)};
        Gui::DrawTexture(Rect{c.x - side / 2, c.y - side / 2, side, side}, rays);
        Gui::color = saved;
        Gui::matrix = matrix;
    }
    Ui::Icon(Rect{x, y, L, L}, "logo", 1.0f);

    // Title and tagline.
    const float ty = y + L + 0.1f * b;
    GuiStyle title = Sized(Ui::Title(), TextAnchor::MiddleCenter, 0.95f * b);
    title.wordWrap = false;
    {
        // The dark copy goes first, 4 px right and down, so that the bright title lies over it.
        GuiStyle shadow = title;
        shadow.normal.textColor = Color{0, 0.05f, 0.1f, 0.9f};
        Gui::Label(Rect{4, ty + 4, W / 2, 1.1f * b}, "QUILLAVEN", shadow);
        title.normal.textColor = Color{0.55f, 0.95f, 1, 1};
        Gui::Label(Rect{0, ty, W / 2, 1.1f * b}, "QUILLAVEN", title);
    }
    Gui::Label(Rect{0, ty + 1.1f * b, W / 2, 0.5f * b}, "Build. Defend. Plunder the deep.", StyleExtensions::Center(Ui::Small()));

    // The panel with the ways in.
    const float pw = std::min(0.42f * W, 7.5f * b);
    const float px = W / 2 + (W / 2 - pw) / 2;
    const float py = (H - 6.2f * b) / 2;
    Ui::Panel(Rect{px, py, pw, 6.2f * b});
    const float cx = px + 0.35f * b;
    const float cw = pw - 0.7f * b;
    Gui::Label(Rect{cx, py + 0.3f * b, cw, 0.6f * b}, "Welcome, Captain", StyleExtensions::Center(Ui::Title()));
    // Running top edge of the next row. Both branches below add 1.95 b to it, so the switches
    // stand at the same height whichever ways in are offered.
    float ry = py + 1.1f * b;

    const bool wasEnabled = Gui::enabled;
    // While a sign-in is under way the ways in are disabled; the two switches come after the flag
    // is restored and stay usable.
    Gui::enabled = wasEnabled && !busy;
    const Account::Kind saved = Account::SavedKind();
    if (saved != Account::Kind::None) {
        const std::string name = Account::SavedName();
        if (BigButton(Rect{cx, ry, cw, 1.05f * b}, "icon_captain", "<b>Continue</b>", "as " + (name.empty() ? "Captain" : name))) {
            // Restored here because the return below skips the common restore, and a flag left
            // changed would reach other screens.
            Gui::enabled = wasEnabled;
            Continue(static_cast<int>(saved));
            // A Google Play captain normally stays here awaiting the answer, so the rest of the
            // panel is still drawn.
            if (!Showing) return;
        }
        ry += 1.2f * b;
        if (Ui::Btn(Rect{cx, ry, cw, 0.6f * b}, "Use a different account")) {
            // Forgotten on disk at once, so a crash or kill cannot bring the old account back.
            Account::Forget();
            Prefs::Save();
            // An old sign-in answer no longer applies, so the note returns to the advert text.
            message.clear();
        }
        ry += 0.75f * b;
    } else {
        if (BigButton(Rect{cx, ry, cw, 0.9f * b}, "icon_signin", "<b>Sign in with Google Play</b>")) SignIn();
        ry += b;
        if (BigButton(Rect{cx, ry, cw, 0.75f * b}, "icon_home", "Play as guest")) {
            Gui::enabled = wasEnabled;
            Account::PlayAsGuest();
            Finish();
            return;
        }
        ry += 0.95f * b;
    }
    Gui::enabled = wasEnabled;

    if (Switch(Rect{cx, ry, cw, 0.55f * b}, Account::Remember(), "Keep me signed in")) Account::SetRemember(!Account::Remember());
    ry += 0.65f * b;
    // Read once, so that mark and caption agree within the pass even when the click changes the
    // setting.
    const bool ads = Ads::Enabled();
    if (Switch(Rect{cx, ry, cw, 0.55f * b}, ads, ads ? "Reward ads: only when I choose" : "Ads: all off")) Ads::SetEnabled(!ads);

    GuiStyle note = Sized(Ui::Small(), TextAnchor::UpperLeft, 0.18f * b);
    Gui::Label(Rect{cx, ry + 0.6f * b, cw, 0.8f * b},
               message.empty() ? "Quillaven never interrupts play with ads. Optional reward videos give bonus treasure - or switch them off."
                               : message,
               note);

    GuiStyle footer = Sized(Ui::Small(), TextAnchor::LowerRight, 0.17f * b);
    Gui::Label(Rect{0, 0, W - 0.3f * b, H - 0.15f * b}, "Quillaven Studio  ·  " + GameVersion::Display(), footer);

    // Nothing under the start screen takes a tap.
    Event& e = Event::Current();
    // Must stay last: used any earlier, the event would be gone before the buttons above could see
    // their click.
    if (e.IsMouse()) e.Use();
}

}  // namespace qv
