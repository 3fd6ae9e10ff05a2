#pragma once
// Small secrets kept encrypted in the key-value store (libsodium's
// XChaCha20-Poly1305). A sealed value is the text "qvs1:" + base64 of a
// random nonce and the ciphertext; the store key and a caller's context
// (for instance the id the secret belongs to) are bound to it, so a value
// moved to another key or read under another context does not open.
//
// The encryption key is 32 random bytes in "secret.key" beside the store,
// created with mode 0600; a damaged key file is kept as secret.key.corrupt-N
// and replaced by a new key. An in-memory store (tests) gets a key that lives
// only as long as the process. Values are never logged.
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class SecureStore {
public:
    static constexpr std::string_view Prefix = "qvs1:";
    static constexpr const char* KeyFileName = "secret.key";

    // Writes value sealed under key (the store is not saved; Prefs::Save does).
    static void Put(const std::string& key, std::string_view value, std::string_view context = {});
    // The value under key: "" when missing; a value stored unsealed is read
    // as it stands; nullopt when a sealed value does not open (another
    // context, another key file, damaged).
    static std::optional<std::string> Get(const std::string& key, std::string_view context = {});
    // Whether the value under key is sealed.
    static bool IsSealed(const std::string& key);

    static std::string Seal(std::string_view plain, std::string_view key, std::string_view context = {});
    static std::optional<std::string> Unseal(std::string_view sealed, std::string_view key, std::string_view context = {});

    // Random bytes from the system's secure source, as lower-case hex.
    static std::string RandomHex(int bytes);

    // Forgets the loaded key, so the next use reads the key file again (tests).
    static void Reset();
};

}  // namespace qv
