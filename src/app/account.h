#pragma once
// Who is signed in this run, and the account remembered for the next one.
// Play is always as a guest: the store sign-in answers at once that it is
// not available yet.
#include <functional>
#include <string>

namespace qv {

class Account {
public:
    enum class Kind { None = 0, Guest = 1, GooglePlay = 2 };

    static constexpr const char* GuestName = "Guest Captain";
    static constexpr const char* StoreSignInRefusal =
        "Google Play sign-in switches on once Quillaven is published on Google Play. Play as a guest for now - your progress "
        "stays on this phone.";

    // The sign-in of this run; None at every start.
    static inline Kind Current = Kind::None;

    // "rememberSignIn" = 1 (the default). Setting stores 1 or 0; false also
    // forgets the remembered account; then the store is written to disk.
    static bool Remember();
    static void SetRemember(bool remember);
    // The stored kind while Remember is on, else None (a stored value out of
    // range reads as None).
    static Kind SavedKind();
    static std::string SavedName();
    // Deletes the remembered kind and name (not written to disk here).
    static void Forget();

    static void PlayAsGuest();
    // Calls back at once: not ok, with StoreSignInRefusal.
    static void SignInGooglePlay(const std::function<void(bool ok, const std::string& why)>& done);
    // Current = kind; remembered (and written to disk) while Remember is on.
    static void SignIn(Kind kind, const std::string& name);
};

}  // namespace qv
