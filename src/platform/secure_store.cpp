/*
 * Encrypts short strings under a key tied to the store folder and keeps them as prefixed text in
 * Prefs. Put sends a value through Seal, and Get brings it back through Unseal. Both lock the
 * single KeyState and ask CurrentKey for the key, which is read, created or replaced on first use,
 * when the folder changes and after Reset. A sealed value that does not open comes back as
 * nullopt, not as an exception.
 */
#include "platform/secure_store.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <string>
#include <mutex>
#include <vector>

#include "platform/log.h"
#include "platform/prefs.h"

namespace qv {
namespace {

using Key = std::array<unsigned char, crypto_aead_xchacha20poly1305_ietf_KEYBYTES>;

// The mutex guards the other three fields; Seal, Unseal and Reset hold it for as long as they
// touch the key.
struct KeyState {
    std::mutex mutex;
    bool loaded = false;
    std::string folder;  // the store folder the key belongs to
    Key key{};
};

KeyState& State() {
    static KeyState state;
    return state;
}

void InitSodium() {
    static std::once_flag once;
    std::call_once(once, [] {
        // sodium_init gives 1 when the library is already running, so just a negative result means
        // failure.
        if (sodium_init() < 0) Log::Warning("SecureStore: the crypto library couldn't start.");
    });
}

bool ReadKeyFile(const std::string& path, Key& key) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size == static_cast<off_t>(key.size());
    // A short read counts as failure and may leave key partly overwritten. CurrentKey passes s.key
    // itself, so its failure paths must assign s.key afterwards.
    ok = ok && ::read(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size());
    ::close(fd);
    // The mask 077 picks the group and other bits: 0644 gives 044, so the mode is narrowed to
    // 0600.
    if (ok && (info.st_mode & 077) != 0) ::chmod(path.c_str(), 0600);
    return ok;
}

// A new key file; false when one already exists (another process made it first).
bool CreateKeyFile(const std::string& path, const Key& key) {
    // O_EXCL makes the check and the creation one step: of two processes starting together, one
    // gets the file and the other gets false.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool ok = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
    ::close(fd);
    // A half-written file left here would block the next exclusive create and read as damaged.
    if (!ok) ::unlink(path.c_str());
    return ok;
}

// Moves a damaged key file (or whatever stands in its place) to the first
// free name path.corrupt-N; where it went, or empty when it could not move.
std::string SetAside(const std::string& path) {
    for (int n = 1; n < 10000; ++n) {
        const std::string target = path + ".corrupt-" + std::to_string(n);
        struct stat info {};
        // lstat looks at the name itself, so a dangling link counts as taken; rename would
        // silently replace an existing file.
        if (::lstat(target.c_str(), &info) == 0) continue;
        return ::rename(path.c_str(), target.c_str()) == 0 ? target : std::string();
    }
    return {};
}

// The key for the open store, loaded or made at first use.
const Key& CurrentKey(KeyState& s) {
    // The caller must hold s.mutex: the returned reference points into s, where another thread
    // could otherwise reload or wipe the key.
    InitSodium();
    const std::string folder = Prefs::Folder();
    if (s.loaded && s.folder == folder) return s.key;
    // Set whatever the outcome, so a key made for this run alone stays in use too. Otherwise the
    // next call would make another one and values sealed a moment ago would not open.
    s.loaded = true;
    s.folder = folder;
    if (folder.empty()) {
        crypto_aead_xchacha20poly1305_ietf_keygen(s.key.data());
        return s.key;
    }
    const std::string path = folder + "/" + SecureStore::KeyFileName;
    if (ReadKeyFile(path, s.key)) return s.key;
    Key fresh{};
    crypto_aead_xchacha20poly1305_ietf_keygen(fresh.data());
    if (CreateKeyFile(path, fresh)) {
        s.key = fresh;
        return s.key;
    }
    // Another process may have created the file since the first read; its key is then used, so
    // both seal under the same one.
    if (ReadKeyFile(path, s.key)) return s.key;
    // A damaged key file is kept beside it, never deleted (the secrets it
    // opens may come back with it), and a new key takes its place, so that
    // what is sealed from now on opens at the next start too.
    const std::string kept = SetAside(path);
    if (!kept.empty() && CreateKeyFile(path, fresh)) {
        Log::Warning("SecureStore: the key file beside the store was damaged; kept it as " + kept +
                     " and made a new one. The values sealed with the old key could not be opened.");
        s.key = fresh;
        return s.key;
    }
    // This run keeps its secrets under a key of its own.
    Log::Warning("SecureStore: the key file beside the store can't be read; secrets saved now last only for this run.");
    s.key = fresh;
    return s.key;
}

// The zero byte marks where the key ends: without it "ab" with "c" and "a" with "bc" would both
// give "abc". This relies on keys that hold no zero byte.
std::string AdditionalData(std::string_view key, std::string_view context) {
    std::string ad(key);
    ad.push_back('\0');
    ad.append(context);
    return ad;
}

}  // namespace

std::string SecureStore::Seal(std::string_view plain, std::string_view key, std::string_view context) {
    KeyState& s = State();
    std::lock_guard lock(s.mutex);
    const Key& secret = CurrentKey(s);
    // The box is a 24-byte nonce, the ciphertext and a 16-byte tag. "hello" takes 24 + 5 + 16 = 45
    // bytes, which is 60 base64 characters, or 65 with the prefix.
    std::vector<unsigned char> box(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES + plain.size() +
                                   crypto_aead_xchacha20poly1305_ietf_ABYTES);
    unsigned char* nonce = box.data();
    // A nonce must not repeat under one key, so it is drawn anew per call; sealing the same value
    // twice gives different texts.
    randombytes_buf(nonce, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
    const std::string ad = AdditionalData(key, context);
    unsigned long long length = 0;
    static const unsigned char kNothing = 0;
    // An empty view may carry a null pointer; kNothing gives the call a real address to go with
    // length 0.
    const unsigned char* message = plain.empty() ? &kNothing : reinterpret_cast<const unsigned char*>(plain.data());
    crypto_aead_xchacha20poly1305_ietf_encrypt(nonce + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES, &length, message, plain.size(),
                                               reinterpret_cast<const unsigned char*>(ad.data()), ad.size(), nullptr,
                                               nonce, secret.data());
    const size_t boxLength = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES + static_cast<size_t>(length);
    std::string text(sodium_base64_encoded_len(boxLength, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), box.data(), boxLength, sodium_base64_VARIANT_ORIGINAL);
    text.resize(text.size() - 1);  // the terminating zero
    return std::string(Prefix) + text;
}

std::optional<std::string> SecureStore::Unseal(std::string_view sealed, std::string_view key, std::string_view context) {
    if (!sealed.starts_with(Prefix)) return std::nullopt;
    sealed.remove_prefix(Prefix.size());
    if (sealed.empty()) return std::nullopt;
    KeyState& s = State();
    std::lock_guard lock(s.mutex);
    const Key& secret = CurrentKey(s);
    std::vector<unsigned char> box(sealed.size());
    size_t boxLength = 0;
    // With a null ignore list and a null end pointer, foreign or leftover characters make decoding
    // fail. The 40-byte minimum keeps the two subtractions below from wrapping around.
    if (sodium_base642bin(box.data(), box.size(), sealed.data(), sealed.size(), nullptr, &boxLength, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        boxLength < crypto_aead_xchacha20poly1305_ietf_NPUBBYTES + crypto_aead_xchacha20poly1305_ietf_ABYTES)
        return std::nullopt;
    const unsigned char* nonce = box.data();
    const size_t cipherLength = boxLength - crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
    std::string plain(cipherLength - crypto_aead_xchacha20poly1305_ietf_ABYTES, '\0');
    const std::string ad = AdditionalData(key, context);
    unsigned long long length = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char*>(plain.data()), &length, nullptr,
                                                   nonce + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES, cipherLength,
                                                   reinterpret_cast<const unsigned char*>(ad.data()), ad.size(), nonce,
                                                   secret.data()) != 0)
        return std::nullopt;
    plain.resize(static_cast<size_t>(length));
    return plain;
}

void SecureStore::Put(const std::string& key, std::string_view value, std::string_view context) {
    Prefs::SetString(key, Seal(value, key, context));
}

std::optional<std::string> SecureStore::Get(const std::string& key, std::string_view context) {
    const std::string stored = Prefs::GetString(key, "");
    if (stored.empty()) return std::string();
    // Unseal answers nullopt for text without the prefix, so unsealed values must be let through
    // before it.
    if (!std::string_view(stored).starts_with(Prefix)) return stored;
    return Unseal(stored, key, context);
}

bool SecureStore::IsSealed(const std::string& key) {
    // The view points into a temporary string that lives until this statement ends, so the two
    // calls must stay in one expression.
    return std::string_view(Prefs::GetString(key, "")).starts_with(Prefix);
}

std::string SecureStore::RandomHex(int bytes) {
    if (bytes <= 0) return {};
    InitSodium();
    std::vector<unsigned char> raw(static_cast<size_t>(bytes));
    randombytes_buf(raw.data(), raw.size());
    // sodium_bin2hex writes two digits per byte and a terminating zero: 4 bytes need room for 9
    // characters and return 8.
    std::string hex(raw.size() * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), raw.data(), raw.size());
    hex.pop_back();
    return hex;
}

void SecureStore::Reset() {
    KeyState& s = State();
    std::lock_guard lock(s.mutex);
    // With an empty folder the next use generates a different key, so values sealed before this
    // call no longer open.
    sodium_memzero(s.key.data(), s.key.size());
    s.loaded = false;
    s.folder.clear();
}

}  // namespace qv
