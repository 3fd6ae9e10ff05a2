/*
 * Keeps a queue of hint ids and draws the card for the one at its front. Trigger adds an id,
 * Update runs the wait down, and OnGui draws the card once CanShow agrees; its button stores the
 * seen flag in Prefs, removes the id and starts the next wait. The static functions reach the
 * component through I, so a Trigger before Create is dropped, not kept for later.
 */
#include "app/hints.h"

#include <algorithm>

#include "app/juice.h"
#include "app/start_screen.h"
#include "app/tutorial.h"
#include "app/ui.h"
#include "platform/game_object.h"
#include "platform/gui.h"
#include "platform/prefs.h"
#include "platform/screen.h"
#include "platform/time.h"
#include "world/vacation.h"

namespace qv {
namespace {

constexpr int kDepth = -90;
constexpr Color kEdge{0.45f, 0.85f, 1.0f, 1.0f};

std::string Key(std::string_view id) { return std::string(Hints::KeyPrefix) + std::string(id); }

}  // namespace

void Hints::Create(GameObject* host) {
    if (!host) return;
    I = host->AddComponent<Hints>();
}

Hints::~Hints() {
    if (I == this) I = nullptr;
}

const Hints::Hint* Hints::Find(std::string_view id) {
    for (const Hint& h : All)
        if (id == h.id) return &h;
    return nullptr;
}

bool Hints::Seen(std::string_view id) { return Prefs::GetInt(Key(id), 0) == 1; }

void Hints::Trigger(std::string_view id) {
    if (I == nullptr || !Find(id) || Seen(id)) return;
    if (std::find(I->queue.begin(), I->queue.end(), id) != I->queue.end()) return;
    I->queue.emplace_back(id);
    // Only a hint entering an empty queue sets the wait, and max keeps a longer one still running:
    // 0.9 s left of NextWait stays 0.9 s, not 0.4 s.
    if (I->queue.size() == 1) I->wait = std::max(I->wait, FirstWait);
}

bool Hints::CanShow() {
    return I != nullptr && OnMap && !I->queue.empty() && I->wait <= 0.0f && !Tutorial::Active() && !StartScreen::Showing &&
           !Juice::AdPlaying() && !Vacation::Active();
}

void Hints::DebugSeenAll() {
    for (const Hint& h : All) Prefs::SetInt(Key(h.id), 1);
    if (I) I->queue.clear();
}

void Hints::DebugShow(std::string_view id) {
    // The flag must go first, as Trigger ignores a hint already seen.
    Prefs::DeleteKey(Key(id));
    Trigger(id);
    if (I) I->wait = 0.0f;
}

void Hints::Update() {
    // This also runs while cards are held back, so one may appear at once when the map returns.
    if (wait > 0.0f) wait -= Time::UnscaledDeltaTime();
}

void Hints::OnGui() {
    if (!CanShow()) return;
    Gui::depth = kDepth;
    Ui::Begin();
    const std::string id = queue.front();
    const Hint* hint = Find(id);
    if (!hint) {  // cannot happen: only known ids are queued
        queue.erase(queue.begin());
        return;
    }
    const float bar = Ui::Bar();
    const float W = static_cast<float>(Screen::Width());
    const float w = std::min(7 * bar, 0.45f * W);
    const float x = W - w - 0.15f * bar;
    const float y = 1.12f * bar;
    const float h = 1.9f * bar;
    const Rect card{x, y, w, h};
    Ui::Cover(card);
    Ui::Panel(card, kEdge);
    Ui::Icon(Rect{x + 0.15f * bar, y + 0.15f * bar, 1.05f * bar, 1.05f * bar}, hint->icon, 1.0f);
    Gui::Label(Rect{x + 1.35f * bar, y + 0.05f * bar, w - 1.45f * bar, 0.5f * bar}, std::string("<b>") + hint->title + "</b>",
               Ui::Label());
    Gui::Label(Rect{x + 1.35f * bar, y + 0.48f * bar, w - 1.45f * bar, h - 0.55f * bar}, hint->text, Ui::Small());
    if (Ui::Btn(Rect{x + 0.15f * bar, y + h - 0.62f * bar, 1.05f * bar, 0.5f * bar}, "<b>Got it</b>")) {
        Prefs::SetInt(Key(id), 1);
        Prefs::Save();
        queue.erase(queue.begin());
        wait = NextWait;
    }
}

}  // namespace qv
