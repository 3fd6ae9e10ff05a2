/*
 * Holds this run's sign-in in memory and mirrors its kind and name to Prefs only while remembering
 * is on.
 */
#include "app/account.h"

#include "platform/prefs.h"
#include "world/world_data.h"

namespace qv {
namespace {
constexpr const char* kRemember = "rememberSignIn";
constexpr const char* kKind = "accountKind";
constexpr const char* kName = "accountName";
}  // namespace

bool Account::Remember() { return Prefs::GetInt(kRemember, 1) == 1; }

void Account::SetRemember(bool remember) {
    Prefs::SetInt(kRemember, remember ? 1 : 0);
    // Forget comes before Save, so the switch and both deletions reach the disk in one write.
    // Current is left alone: this run stays signed in.
    if (!remember) Forget();
    Prefs::Save();
}

Account::Kind Account::SavedKind() {
    if (!Remember()) return Kind::None;
    const int k = Prefs::GetInt(kKind, 0);
    if (k == static_cast<int>(Kind::Guest)) return Kind::Guest;
    if (k == static_cast<int>(Kind::GooglePlay)) return Kind::GooglePlay;
    return Kind::None;
}

std::string Account::SavedName() {
    // Stored, so outside input: cut like every stored name.
    std::string name = Prefs::GetString(kName, "");
    // CutText changes the local copy only; the stored text stays as it was.
    WorldData::CutText(name);
    return name;
}

void Account::Forget() {
    Prefs::DeleteKey(kKind);
    Prefs::DeleteKey(kName);
}

void Account::PlayAsGuest() { SignIn(Kind::Guest, GuestName); }

void Account::SignInGooglePlay(const std::function<void(bool ok, const std::string& why)>& done) {
    if (done) done(false, StoreSignInRefusal);
}

void Account::SignIn(Kind kind, const std::string& name) {
    // Set before the Remember check, so the sign-in counts for this run even when nothing is
    // stored.
    Current = kind;
    if (!Remember()) return;
    Prefs::SetInt(kKind, static_cast<int>(kind));
    Prefs::SetString(kName, name);
    Prefs::Save();
}

}  // namespace qv
