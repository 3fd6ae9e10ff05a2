/*
 * Keeps typed settings in an in-process map backed by a SQLite file, with the one store guarded by
 * storeMutex. Open takes the folder's lock and loads the rows into the map; a damaged file is
 * moved aside and its readable rows are salvaged into a fresh one. Getters and setters touch only
 * the map, while changes gather in the store until Save or Close writes them in one transaction.
 * If the file cannot be used, the same calls keep working in memory and Close reports the reason.
 * The helpers that touch the store expect the caller to hold the mutex already, since it is not
 * recursive.
 */
#include "platform/prefs.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/log.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// The kind column; a stored value of another kind reads as the default.
enum class Kind : int { Int = 1, Float = 2, String = 3 };

// Only the member that kind selects carries the value; the others keep their defaults.
struct Value {
    Kind kind = Kind::Int;
    int i = 0;
    float f = 0.0f;
    std::string s;
};

// `values` is what reads see, unsaved writes included; `dirty` lists the keys
// whose row Save() must write or delete, `clearAll` a pending DeleteAll.
// `lockFd` holds the data folder's lock for as long as the store is open;
// `keptAside` names the rows that could not be read and were copied aside.
struct Store {
    sqlite3* db = nullptr;
    bool isOpen = false;
    std::string folder;
    std::unordered_map<std::string, Value> values;
    // A key listed here but absent from values stands for a deletion.
    std::unordered_set<std::string> dirty;
    bool clearAll = false;
    // Why a store that was to live on disk is kept in memory only.
    std::string openError;
    int lockFd = -1;
    // Set when the folder lock is refused, and also when SQLite reports the file busy during
    // opening.
    bool heldElsewhere = false;
    std::unordered_set<std::string> keptAside;
};

std::mutex storeMutex;
Store store;

constexpr const char* kFileName = "prefs.db";
// One game per data folder: the lock is held on this file while the store is open.
constexpr const char* kLockName = "prefs.lock";

// The connection's own message is more specific than the code's, but it describes the latest call,
// so it must be fetched before another call on db replaces it.
std::string ErrorText(sqlite3* db, int rc) {
    return db ? std::string(sqlite3_errmsg(db)) : std::string(sqlite3_errstr(rc));
}

bool IsCorruption(int rc) {
    // Extended result codes keep the primary code in the low byte: 267 & 0xff is 11, which is
    // SQLITE_CORRUPT.
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Another connection holds the file (another copy of the game, or any program).
bool IsBusy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool IsUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        unsigned cp = 0;
        if (b < 0x80) {
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1;
            cp = b & 0x1Fu;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            cp = b & 0x0Fu;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            cp = b & 0x07u;
        } else {
            return false;
        }
        // The last continuation byte sits at i + extra, so a sequence cut off by the end of the
        // text fails here before it is read.
        if (i + extra >= text.size()) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3Fu);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        constexpr unsigned kMin[] = {0, 0x80, 0x800, 0x10000};
        // The bytes C0 80 decode to 0, below kMin[1] = 0x80, and are refused; C3 A9 decode to 0xE9
        // and pass.
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

class Statement {
public:
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    // Finalizing a null statement does nothing, so a failed prepare needs no special case.
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Ok() const { return rc_ == SQLITE_OK && stmt_ != nullptr; }
    // SQLite reports success with a null statement for SQL that holds no command; turning that
    // into an error keeps callers from stepping null.
    int PrepareResult() const { return rc_ == SQLITE_OK && !stmt_ ? SQLITE_ERROR : rc_; }
    sqlite3_stmt* Get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_OK;
};

// The bytes of a TEXT or BLOB column.
bool BytesOf(sqlite3_stmt* row, int column, std::string& out) {
    // The type is checked before the value is fetched, because sqlite3_column_text would convert a
    // number to text instead of refusing it.
    const int type = sqlite3_column_type(row, column);
    const void* data = nullptr;
    if (type == SQLITE_TEXT) data = sqlite3_column_text(row, column);
    else if (type == SQLITE_BLOB) data = sqlite3_column_blob(row, column);
    else return false;
    // Asked for after the fetch, so the size matches the form just returned. Using the length
    // rather than a terminator keeps embedded zero bytes, and an empty BLOB, whose pointer is
    // null, becomes an empty string.
    const int size = sqlite3_column_bytes(row, column);
    out.assign(data ? static_cast<const char*>(data) : "", static_cast<size_t>(size));
    return true;
}

// Columns: rowid, key, kind, value. A string row, or one of a kind this
// store never writes, whose value is text in a BLOB or other form still
// reads as that text when its bytes are UTF-8.
bool DecodeRow(sqlite3_stmt* row, std::string& key, Value& value) {
    // A false result can still leave key filled in. The numeric kinds are strict: text stored
    // under Kind::Int fails instead of falling through to the string reading below.
    if (!BytesOf(row, 1, key)) return false;
    const int type = sqlite3_column_type(row, 3);
    const int kind = sqlite3_column_int(row, 2);
    switch (static_cast<Kind>(kind)) {
        case Kind::Int: {
            if (type != SQLITE_INTEGER) return false;
            const sqlite3_int64 v = sqlite3_column_int64(row, 3);
            // SQLite integers have 64 bits; 2147483648, one past INT_MAX, is refused rather than
            // wrapped.
            if (v < INT_MIN || v > INT_MAX) return false;
            value.kind = Kind::Int;
            value.i = static_cast<int>(v);
            return true;
        }
        case Kind::Float: {
            if (type != SQLITE_FLOAT) return false;
            const double v = sqlite3_column_double(row, 3);
            // Infinities pass, as float can hold them, but a finite double beyond FLT_MAX has no
            // defined conversion to float.
            if (std::isnan(v) || (std::isfinite(v) && std::fabs(v) > FLT_MAX)) return false;
            value.kind = Kind::Float;
            value.f = static_cast<float>(v);
            return true;
        }
        case Kind::String:
            // Text is taken as it stands; only the fallback below checks for UTF-8.
            if (type == SQLITE_TEXT) {
                value.kind = Kind::String;
                return BytesOf(row, 3, value.s);
            }
            break;
    }
    std::string bytes;
    // Numbers and NULL fail in BytesOf, so such a row counts as unreadable.
    if (!BytesOf(row, 3, bytes) || !IsUtf8(bytes)) return false;
    value.kind = Kind::String;
    value.s = std::move(bytes);
    return true;
}

// Copies the rows that could not be read, exactly as they are, to a table
// of their own before anything can replace them; a row already copied by
// an earlier start is not copied again.
void KeepAside(sqlite3* db, const std::vector<sqlite3_int64>& rowids, const std::string& path) {
    if (rowids.empty()) return;
    int rc = sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS prefs_aside (key, kind, value)", nullptr, nullptr, nullptr);
    // Prepared after the table is made, because preparing looks up its name. IS instead of =
    // treats two NULLs as equal, so a row with a NULL value is also recognised as already copied.
    Statement copy(db,
                   "INSERT INTO prefs_aside (key, kind, value) SELECT key, kind, value FROM prefs AS p WHERE p.rowid = ?1 "
                   "AND NOT EXISTS (SELECT 1 FROM prefs_aside AS a WHERE a.key IS p.key AND a.kind IS p.kind AND a.value IS p.value)");
    if (rc == SQLITE_OK) rc = copy.PrepareResult();
    for (std::size_t i = 0; rc == SQLITE_OK && i < rowids.size(); ++i) {
        // A statement that has been stepped refuses new bindings until it is reset.
        sqlite3_reset(copy.Get());
        rc = sqlite3_bind_int64(copy.Get(), 1, rowids[i]);
        if (rc == SQLITE_OK) rc = sqlite3_step(copy.Get()) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db);
    }
    // A failure ends the copying but not the opening; the rows still sit in prefs until their keys
    // are written or deleted.
    if (rc != SQLITE_OK) Log::Warning("Prefs: could not copy the unreadable values of " + path + " aside: " + ErrorText(db, rc));
}

// Opens the file, makes the table and reads every row. Returns the SQLite
// result; on anything but SQLITE_OK the connection is closed again.
int OpenFile(const std::string& path, sqlite3*& outDb, std::unordered_map<std::string, Value>& outValues,
             std::unordered_set<std::string>& outAside, std::string& error) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Everything is gathered in locals and handed over only on success, so after a failure the
    // caller's arguments, apart from error, are as they were.
    std::unordered_map<std::string, Value> values;
    std::unordered_set<std::string> aside;
    std::vector<sqlite3_int64> badRows;
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        // Waits up to 250 ms for another connection's lock before giving up with a busy result.
        sqlite3_busy_timeout(db, 250);
        rc = sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)",
                          nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) {
        // The statement lives in this block so that it is finalized before the close below;
        // sqlite3_close refuses a connection that still has statements.
        Statement select(db, "SELECT rowid, key, kind, value FROM prefs");
        rc = select.PrepareResult();
        while (rc == SQLITE_OK) {
            const int step = sqlite3_step(select.Get());
            // Leaving here keeps rc at SQLITE_OK, while any other end of the rows becomes the
            // function's result.
            if (step == SQLITE_DONE) break;
            if (step != SQLITE_ROW) {
                rc = step;
                break;
            }
            std::string key;
            Value value;
            if (DecodeRow(select.Get(), key, value)) {
                values[std::move(key)] = std::move(value);
            } else {
                badRows.push_back(sqlite3_column_int64(select.Get(), 0));
                // A row whose key has no bytes to read is still copied by its rowid, but there is
                // no name to list it under.
                if (BytesOf(select.Get(), 1, key)) aside.insert(key);
            }
        }
    }
    if (rc != SQLITE_OK) {
        error = ErrorText(db, rc);
        // A failed open can still hand back a connection that must be closed; closing null does
        // nothing. The error text is taken first because it belongs to the connection.
        sqlite3_close(db);
        return rc;
    }
    if (!badRows.empty()) {
        Log::Warning("Prefs: " + std::to_string(badRows.size()) + " stored values in " + path +
                     " could not be read; their defaults apply and the stored values are kept aside");
        KeepAside(db, badRows, path);
    }
    outDb = db;
    outValues = std::move(values);
    outAside = std::move(aside);
    return SQLITE_OK;
}

// The kept copy of a damaged file, opened without ever writing to it.
std::string ImmutableUri(const std::string& path) {
    std::string uri = "file:";
    for (const char ch : path) {
        // These characters have a meaning of their own in a URI, so a path with a#1 is written as
        // a%231.
        if (ch == '%' || ch == '?' || ch == '#') {
            static constexpr char kHex[] = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[(static_cast<unsigned char>(ch) >> 4) & 0xF];
            uri += kHex[static_cast<unsigned char>(ch) & 0xF];
        } else {
            uri += ch;
        }
    }
    // The immutable flag makes SQLite skip locking and change detection on the file.
    return uri + "?immutable=1";
}

// Reads what still can be read from the kept copy of a damaged store: the
// rows before the damage in stored order, then those after it from the
// end. They fill the fresh store (and reach its file at the next save).
void Salvage(const std::string& keptPath) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(ImmutableUri(keptPath).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return;
    }
    std::unordered_map<std::string, Value> found;
    for (const char* sql : {"SELECT rowid, key, kind, value FROM prefs ORDER BY rowid",
                            "SELECT rowid, key, kind, value FROM prefs ORDER BY rowid DESC"}) {
        Statement select(db, sql);
        // If the damage hits the table's definition, neither query can be prepared and nothing is
        // salvaged.
        if (!select.Ok()) break;
        // An error ends this pass just like the last row does. With rows 1 to 9 and damage at 5,
        // the first pass can yield 1 to 4 and the second 9 down to 6.
        while (sqlite3_step(select.Get()) == SQLITE_ROW) {
            std::string key;
            Value value;
            // try_emplace keeps the first value found, so rows that both passes reach are not
            // replaced by the second.
            if (DecodeRow(select.Get(), key, value)) found.try_emplace(std::move(key), std::move(value));
        }
    }
    sqlite3_close(db);
    int read = 0;
    for (auto& [key, value] : found) {
        if (store.values.contains(key)) continue;
        // The fresh file has no row for this key yet, so without the mark the next save would skip
        // it.
        store.dirty.insert(key);
        store.values.emplace(key, std::move(value));
        ++read;
    }
    if (read > 0) Log::Warning("Prefs: " + std::to_string(read) + " values were read back from the damaged store " + keptPath);
}

// Takes the data folder's lock; false when another process holds it. A file
// system without locks leaves the folder unguarded rather than unusable.
bool TakeLock(const std::string& folder) {
    const std::string path = (fs::path(folder) / kLockName).string();
    // O_CLOEXEC matters because a flock belongs to the open file, not the process: a started
    // program that inherited the descriptor would keep the folder locked.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved at once, since close may overwrite errno.
        const int err = errno;
        ::close(fd);
        // Only EWOULDBLOCK means that somebody else holds the lock; other errors count as no
        // locking available, and lockFd stays -1.
        return err != EWOULDBLOCK;
    }
    store.lockFd = fd;
    return true;
}

void ReleaseLock() {
    // Closing the descriptor drops the lock; the lock file itself stays in the folder.
    if (store.lockFd >= 0) ::close(store.lockFd);
    store.lockFd = -1;
}

// Moves a damaged store aside (never deleting it) so a fresh one can start;
// `target` is where it went.
bool SetAside(const std::string& path, std::string& target) {
    std::error_code ec;
    for (int n = 1; n < 10000; ++n) {
        target = path + ".corrupt-" + std::to_string(n);
        // Earlier kept copies are passed over: with prefs.db.corrupt-1 present, the next one
        // becomes prefs.db.corrupt-2.
        if (!fs::exists(target, ec)) break;
    }
    fs::rename(path, target, ec);
    if (ec) {
        Log::Warning("Prefs: could not move the damaged store " + path + " aside: " + ec.message());
        return false;
    }
    // The side files move along under matching names. A journal left behind could otherwise be
    // applied to the fresh database that takes over the old path.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        if (fs::exists(path + suffix, ec)) fs::rename(path + suffix, target + suffix, ec);
    }
    Log::Warning("Prefs: the store " + path + " was damaged; kept it as " + target + " and started a fresh one");
    return true;
}

bool Exec(sqlite3* db, const char* sql, std::string& error) {
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) error = ErrorText(db, rc);
    return rc == SQLITE_OK;
}

bool WriteChanges(sqlite3* db, std::string& error) {
    // The table is emptied before the dirty rows are written, so DeleteAll followed by SetInt("a",
    // 1) leaves just that row.
    if (store.clearAll && !Exec(db, "DELETE FROM prefs", error)) return false;
    Statement upsert(db,
                     "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
                     "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
    Statement remove(db, "DELETE FROM prefs WHERE key = ?1");
    if (!upsert.Ok() || !remove.Ok()) {
        error = ErrorText(db, upsert.Ok() ? remove.PrepareResult() : upsert.PrepareResult());
        return false;
    }
    for (const std::string& key : store.dirty) {
        const auto found = store.values.find(key);
        // Deleting a key that has no row is not an error, so a key set and deleted between two
        // saves passes through without trouble.
        sqlite3_stmt* stmt = found == store.values.end() ? remove.Get() : upsert.Get();
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        // SQLITE_STATIC means SQLite keeps the pointer without copying. Both key and value live in
        // the store, which the held mutex keeps unchanged until the step is done.
        int rc = sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (found != store.values.end()) {
            const Value& v = found->second;
            if (rc == SQLITE_OK) rc = sqlite3_bind_int(stmt, 2, static_cast<int>(v.kind));
            if (rc == SQLITE_OK) {
                switch (v.kind) {
                    case Kind::Int: rc = sqlite3_bind_int(stmt, 3, v.i); break;
                    case Kind::Float: rc = sqlite3_bind_double(stmt, 3, static_cast<double>(v.f)); break;
                    case Kind::String:
                        rc = sqlite3_bind_text64(stmt, 3, v.s.data(), v.s.size(), SQLITE_STATIC, SQLITE_UTF8);
                        break;
                }
            }
        }
        if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
        // One check covers both stages: a failed bind skips the step and leaves a code that is not
        // SQLITE_DONE.
        if (rc != SQLITE_DONE) {
            error = ErrorText(db, rc);
            sqlite3_reset(stmt);
            return false;
        }
    }
    return true;
}

bool SaveLocked(std::string* why = nullptr) {
    // A memory-only store has nowhere to write, so the pending marks are dropped and the save
    // counts as done.
    if (!store.db) {
        store.dirty.clear();
        store.clearAll = false;
        return true;
    }
    if (store.dirty.empty() && !store.clearAll) return true;
    std::string error;
    // IMMEDIATE takes the write lock up front, so a busy file is noticed before any row has been
    // changed.
    bool ok = Exec(store.db, "BEGIN IMMEDIATE", error);
    if (ok) {
        ok = WriteChanges(store.db, error) && Exec(store.db, "COMMIT", error);
        // Some errors make SQLite roll back by itself, and a second ROLLBACK would then fail. A
        // busy COMMIT leaves the transaction open, and it must be ended here or the next BEGIN
        // would be refused. The rollback's own error goes to ignored so the first cause is
        // reported.
        if (!ok && !sqlite3_get_autocommit(store.db)) {
            std::string ignored;
            Exec(store.db, "ROLLBACK", ignored);
        }
    }
    if (!ok) {
        Log::Warning("Prefs: saving failed, the changes stay pending: " + error);
        if (why) *why = error;
        return false;
    }
    // Cleared only after the COMMIT, so a failed save is tried again in full.
    store.dirty.clear();
    store.clearAll = false;
    return true;
}

// Returns false when the last save fails, and also when a store meant for disk had to live in
// memory. The store is reset in either case, so changes still pending do not outlast this call.
bool CloseLocked(std::string* why = nullptr) {
    bool saved = true;
    if (store.db) {
        saved = SaveLocked(why);
        sqlite3_close(store.db);
    } else if (!store.openError.empty()) {
        saved = false;
        if (why) *why = store.openError;
    }
    // Released after the connection is closed, so the next holder does not meet it still open, and
    // before the reset, which would lose the descriptor.
    ReleaseLock();
    store = Store{};
    return saved;
}

// The pointer leads into the map, so it must be used before the mutex is released or the key is
// erased.
const Value* Find(const std::string& key) {
    const auto found = store.values.find(key);
    return found == store.values.end() ? nullptr : &found->second;
}

void Put(const std::string& key, Value value) {
    // The whole Value is replaced, so setting a key again may also change its kind.
    store.values[key] = std::move(value);
    store.dirty.insert(key);
}

}  // namespace

bool Prefs::Open(const std::string& folder) {
    std::lock_guard lock(storeMutex);
    // A store that is already open is saved and its lock released first. Reopening the same folder
    // would otherwise be refused, as flock conflicts even between two descriptors of one process.
    CloseLocked();
    store.isOpen = true;  // from here on at least the in-memory store works
    if (folder.empty()) {
        Log::Warning("Prefs: no data folder given; settings are kept in memory only");
        store.openError = "no data folder given";
        return false;
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder, ec)) {
        Log::Warning("Prefs: cannot use the data folder " + folder + (ec ? ": " + ec.message() : "") +
                     "; settings are kept in memory only");
        store.openError = "cannot use the data folder " + folder + (ec ? ": " + ec.message() : "");
        return false;
    }
    if (!TakeLock(folder)) {
        store.heldElsewhere = true;
        store.openError = "the data folder " + folder + " is in use by another copy of the game";
        Log::Warning("Prefs: " + store.openError);
        return false;
    }
    const std::string path = (fs::path(folder) / kFileName).string();
    std::string error;
    int rc = OpenFile(path, store.db, store.values, store.keptAside, error);
    std::string kept;
    // Only corruption leads to a move; a busy or unreadable file stays in place. If the move
    // fails, the first result stands and the store falls back to memory.
    if (IsCorruption(rc) && SetAside(path, kept)) {
        rc = OpenFile(path, store.db, store.values, store.keptAside, error);
        // Runs after the fresh rows are loaded, because it skips keys the store already has.
        if (rc == SQLITE_OK) Salvage(kept);
    }
    if (rc != SQLITE_OK) {
        store.heldElsewhere = IsBusy(rc);
        Log::Warning("Prefs: cannot open " + path + ": " + error +
                     (store.heldElsewhere ? "; another program holds it" : "; settings are kept in memory only"));
        store.db = nullptr;
        // isOpen stays true, so getters and setters carry on with an empty in-memory store, while
        // the folder's lock is given up.
        store.values.clear();
        store.openError = "cannot open " + path + ": " + error;
        store.dirty.clear();
        store.keptAside.clear();
        ReleaseLock();
        return false;
    }
    // Set only once the file is open, so Folder() returns an empty string for a store kept in
    // memory.
    store.folder = folder;
    return true;
}

void Prefs::OpenInMemory() {
    std::lock_guard lock(storeMutex);
    CloseLocked();
    // openError stays empty here, which lets a later Close report success although nothing was
    // written.
    store.isOpen = true;
}

bool Prefs::Close(std::string* error) {
    std::lock_guard lock(storeMutex);
    return CloseLocked(error);
}

bool Prefs::IsOpen() {
    std::lock_guard lock(storeMutex);
    return store.isOpen;
}

int Prefs::GetInt(const std::string& key, int defaultValue) {
    std::lock_guard lock(storeMutex);
    const Value* v = Find(key);
    // Kinds are not converted: after SetFloat("x", 2), GetInt("x", 7) returns 7.
    return v && v->kind == Kind::Int ? v->i : defaultValue;
}

float Prefs::GetFloat(const std::string& key, float defaultValue) {
    std::lock_guard lock(storeMutex);
    const Value* v = Find(key);
    return v && v->kind == Kind::Float ? v->f : defaultValue;
}

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
    std::lock_guard lock(storeMutex);
    const Value* v = Find(key);
    return v && v->kind == Kind::String ? v->s : defaultValue;
}

void Prefs::SetInt(const std::string& key, int value) {
    std::lock_guard lock(storeMutex);
    Put(key, Value{.kind = Kind::Int, .i = value, .f = 0.0f, .s = {}});
}

void Prefs::SetFloat(const std::string& key, float value) {
    std::lock_guard lock(storeMutex);
    Put(key, Value{.kind = Kind::Float, .i = 0, .f = value, .s = {}});
}

void Prefs::SetString(const std::string& key, const std::string& value) {
    std::lock_guard lock(storeMutex);
    Put(key, Value{.kind = Kind::String, .s = value});
}

bool Prefs::HasKey(const std::string& key) {
    std::lock_guard lock(storeMutex);
    // Any kind counts, so this can be true while a getter of another kind returns its default. A
    // row that could not be read counts as absent.
    return Find(key) != nullptr;
}

void Prefs::DeleteKey(const std::string& key) {
    std::lock_guard lock(storeMutex);
    store.values.erase(key);
    // Marked even when the map lacks the key, because the file may hold an unreadable row under it
    // that only the save can delete.
    store.dirty.insert(key);
}

void Prefs::DeleteAll() {
    std::lock_guard lock(storeMutex);
    store.values.clear();
    // The single DELETE covers the earlier changes, and keys set from now on are marked anew. Rows
    // in prefs_aside are not touched.
    store.dirty.clear();
    store.clearAll = true;
}

bool Prefs::Save() {
    std::lock_guard lock(storeMutex);
    return SaveLocked();
}

bool Prefs::HeldElsewhere() {
    std::lock_guard lock(storeMutex);
    return store.heldElsewhere;
}

bool Prefs::KeptAside(const std::string& key) {
    std::lock_guard lock(storeMutex);
    // Setting or deleting the key does not change this answer; it holds until the store is closed.
    return store.keptAside.contains(key);
}

std::string Prefs::DefaultFolder() {
    const auto env = [](const char* name) {
        const char* v = std::getenv(name);
        return std::string(v ? v : "");
    };
    // The first source that yields a folder wins. This one is used exactly as given, with no
    // subfolder added.
    if (const std::string data = env("QUILLAVEN_DATA"); !data.empty()) return data;
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (const std::string xdg = env("XDG_DATA_HOME"); !xdg.empty() && xdg.front() == '/') return xdg + "/quillaven";
    std::string home = env("HOME");
    if (home.empty()) {
        // With HOME unset, the user database still knows the home folder.
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) home = pw->pw_dir;
    }
    // As a last resort the path is relative, so it depends on the working directory.
    if (home.empty()) return "quillaven-data";
    return home + "/.local/share/quillaven";
}

std::string Prefs::Folder() {
    std::lock_guard lock(storeMutex);
    return store.folder;
}

}  // namespace qv
