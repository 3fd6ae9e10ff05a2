#include "platform/prefs.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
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
    std::unordered_set<std::string> dirty;
    bool clearAll = false;
    // Why a store that was to live on disk is kept in memory only.
    std::string openError;
    int lockFd = -1;
    bool heldElsewhere = false;
    std::unordered_set<std::string> keptAside;
    // What the last save (or a failed Open) met, for the player to be told.
    Prefs::SaveFailure saveFailure = Prefs::SaveFailure::None;
    std::string saveReason;
    // When a save point last waited out another program's lock and gave up.
    std::optional<std::chrono::steady_clock::time_point> gaveUpWaiting;
};

std::mutex storeMutex;
Store store;
int busyTimeoutMs = Prefs::DefaultBusyTimeoutMs;
void (*renewalHook)(int step) = nullptr;

// A save point waits a moment for another program's lock, never longer than the quit.
int SavePointWait() { return std::min(Prefs::SavePointBusyTimeoutMs, busyTimeoutMs); }
// One player action may reach several save points at once: those close behind
// one that waited and gave up try without waiting, so the game stalls for
// one moment, not for one per save.
constexpr auto kNoWaitAfterGivingUp = std::chrono::seconds(1);

constexpr const char* kFileName = "prefs.db";
std::string StorePath(const std::string& folder) { return (fs::path(folder) / kFileName).string(); }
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

// A failed SQLite call: its result, what kind of trouble it is and why, in
// SQLite's words followed by the system's where the file system refused.
struct Failure {
    int rc = SQLITE_OK;
    Prefs::SaveFailure kind = Prefs::SaveFailure::None;
    std::string reason;
    bool Failed() const { return rc != SQLITE_OK; }
};

// The kind of a file system refusal; none for errors of other kinds.
std::optional<Prefs::SaveFailure> KindOfErrno(int error) {
    if (error == ENOSPC || error == EDQUOT) return Prefs::SaveFailure::DiskFull;
    if (error == EROFS || error == EACCES || error == EPERM) return Prefs::SaveFailure::ReadOnly;
    return std::nullopt;
}

Failure FailureAt(sqlite3* db, int rc) {
    using F = Prefs::SaveFailure;
    Failure f{.rc = rc, .kind = F::Other, .reason = ErrorText(db, rc)};
    const int primary = rc & 0xff;
    // The system's error is only kept for these two.
    const int sys = db && (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN) ? sqlite3_system_errno(db) : 0;
    if (sys != 0) f.reason += std::string(" (") + std::strerror(sys) + ")";
    if (const auto kind = KindOfErrno(sys)) f.kind = *kind;
    else if (IsBusy(rc)) f.kind = F::Busy;
    else if (primary == SQLITE_READONLY || primary == SQLITE_PERM || primary == SQLITE_AUTH) f.kind = F::ReadOnly;
    else if (primary == SQLITE_FULL) f.kind = F::DiskFull;
    else if (IsCorruption(rc)) f.kind = F::Damaged;
    return f;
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

// Opens (creating) the file and its table, waiting `waitMs` for other
// programs' locks. On failure the connection is closed again.
Failure Connect(const std::string& path, sqlite3*& outDb, int waitMs) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, waitMs);
        rc = sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)",
                          nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        Failure f = FailureAt(db, rc);
        sqlite3_close(db);
        return f;
    }
    outDb = db;
    return {};
}

// SQLite's own check of every page. Reading the rows touches only the
// table, so damage to the key index, which every write goes through, is
// found only here.
Failure QuickCheck(sqlite3* db) {
    Statement check(db, "PRAGMA quick_check");
    if (!check.Ok()) return FailureAt(db, check.PrepareResult());
    const int step = sqlite3_step(check.Get());
    if (step == SQLITE_DONE) return {};
    if (step != SQLITE_ROW) return FailureAt(db, step);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check.Get(), 0));
    const std::string found = text ? text : "";
    if (found == "ok") return {};
    return Failure{.rc = SQLITE_CORRUPT, .kind = Prefs::SaveFailure::Damaged, .reason = "the file's check found: " + found};
}

// Opens the file, makes the table, reads every row and checks the file.
// On failure the connection is closed again.
Failure OpenFile(const std::string& path, sqlite3*& outDb, std::unordered_map<std::string, Value>& outValues,
                 std::unordered_set<std::string>& outAside) {
    sqlite3* db = nullptr;
    Failure f = Connect(path, db, busyTimeoutMs);
    if (f.Failed()) return f;
    std::unordered_map<std::string, Value> values;
    std::unordered_set<std::string> aside;
    std::vector<sqlite3_int64> badRows;
    {
        Statement select(db, "SELECT rowid, key, kind, value FROM prefs");
        int rc = select.PrepareResult();
        while (rc == SQLITE_OK) {
            const int step = sqlite3_step(select.Get());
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
                if (BytesOf(select.Get(), 1, key)) aside.insert(key);
            }
        }
        if (rc != SQLITE_OK) f = FailureAt(db, rc);
    }
    if (!f.Failed()) f = QuickCheck(db);
    if (f.Failed()) {
        sqlite3_close(db);
        return f;
    }
    if (!badRows.empty()) {
        Log::Warning("Prefs: " + std::to_string(badRows.size()) + " stored values in " + path +
                     " could not be read; their defaults apply and the stored values are kept aside");
        KeepAside(db, badRows, path);
    }
    outDb = db;
    outValues = std::move(values);
    outAside = std::move(aside);
    return {};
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

// Where a seek in a damaged table ends.
enum class Seek { Row, End, Unreadable };

// Whether a seek to the first rowid from `from` on reads, in the table
// itself (never in its key index, which may be what is damaged).
Seek RowidFrom(sqlite3_stmt* first, sqlite3_int64 from) {
    sqlite3_reset(first);
    sqlite3_bind_int64(first, 1, from);
    const int step = sqlite3_step(first);
    return step == SQLITE_ROW ? Seek::Row : step == SQLITE_DONE ? Seek::End : Seek::Unreadable;
}

// The rowids on the table's pages that still read, in order. Where a page
// does not read, the scan looks further on by doubling steps for a rowid to
// go on from, then back by halving them for the nearest one. Doubling from
// the table's start (INT64_MIN) never gets past the negative rowids, so when
// the first page does not read it doubles again from 0, where ours begin.
std::vector<sqlite3_int64> ReadableRowids(sqlite3* db) {
    std::vector<sqlite3_int64> ids;
    Statement scan(db, "SELECT rowid FROM prefs NOT INDEXED WHERE rowid >= ?1 ORDER BY rowid");
    Statement first(db, "SELECT rowid FROM prefs NOT INDEXED WHERE rowid >= ?1 ORDER BY rowid LIMIT 1");
    if (!scan.Ok() || !first.Ok()) return ids;
    sqlite3_int64 from = INT64_MIN;
    while (true) {
        sqlite3_reset(scan.Get());
        sqlite3_bind_int64(scan.Get(), 1, from);
        int step = SQLITE_OK;
        while ((step = sqlite3_step(scan.Get())) == SQLITE_ROW) {
            const sqlite3_int64 id = sqlite3_column_int64(scan.Get(), 0);
            ids.push_back(id);
            if (id == INT64_MAX) return ids;
            from = id + 1;
        }
        if (step == SQLITE_DONE) break;
        // The page where `from` would be does not read.
        sqlite3_int64 bad = from;
        std::optional<sqlite3_int64> good;
        const auto probe = [&](sqlite3_int64 at) {
            if (RowidFrom(first.Get(), at) == Seek::Unreadable) bad = at;
            else good = at;
        };
        for (int k = 0; k < 63 && !good; ++k) {
            const sqlite3_int64 stride = sqlite3_int64{1} << k;
            if (from > INT64_MAX - stride) break;
            probe(from + stride);
        }
        // Every probe so far was unreadable and below 0: these lie past them all.
        if (!good && bad < 0) {
            probe(0);
            for (int k = 0; k < 63 && !good; ++k) probe(sqlite3_int64{1} << k);
        }
        if (!good) break;
        sqlite3_int64 hi = *good;
        while (hi - bad > 1) {
            const sqlite3_int64 mid = bad + (hi - bad) / 2;
            if (RowidFrom(first.Get(), mid) == Seek::Unreadable) bad = mid;
            else hi = mid;
        }
        from = hi;
    }
    return ids;
}

// Reads what still can be read from the kept copy of a damaged store, row
// by row, skipping rows and pages that do not read. The values this session
// does not hold (or has not deleted) join it; the caller writes them.
void Salvage(const std::string& keptPath) {
    std::unordered_map<std::string, Value> found;
    int unreadable = 0;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(ImmutableUri(keptPath).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        // SQLite refuses a file shorter than its header says unless told the
        // schema may be off; then it reads the pages that are there.
        sqlite3_exec(db, "PRAGMA writable_schema = ON", nullptr, nullptr, nullptr);
        const std::vector<sqlite3_int64> ids = ReadableRowids(db);
        Statement select(db, "SELECT rowid, key, kind, value FROM prefs NOT INDEXED WHERE rowid = ?1");
        for (std::size_t i = 0; select.Ok() && i < ids.size(); ++i) {
            sqlite3_reset(select.Get());
            sqlite3_bind_int64(select.Get(), 1, ids[i]);
            std::string key;
            Value value;
            if (sqlite3_step(select.Get()) == SQLITE_ROW && DecodeRow(select.Get(), key, value))
                found.try_emplace(std::move(key), std::move(value));
            else
                ++unreadable;
        }
    }
    sqlite3_close(db);
    Log::Warning("Prefs: " + std::to_string(found.size()) + " values were read back from the damaged store " + keptPath +
                 (unreadable > 0 ? "; " + std::to_string(unreadable) + " rows in it could not be read" : ""));
    for (auto& [key, value] : found) {
        if (store.clearAll || store.values.contains(key) || store.dirty.contains(key)) continue;
        store.dirty.insert(key);
        store.values.emplace(key, std::move(value));
    }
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

// The files SQLite keeps beside a store: its journal and, in WAL mode, its log.
constexpr const char* kCompanions[] = {"-journal", "-wal", "-shm"};

std::error_code LastError() { return {errno, std::generic_category()}; }

Failure FailureOf(const std::error_code& ec, const std::string& what) {
    return Failure{.rc = SQLITE_IOERR,
                   .kind = KindOfErrno(ec.value()).value_or(Prefs::SaveFailure::Other),
                   .reason = what + ": " + ec.message()};
}

// Flushes a file's bytes, or a folder's names, to the disk.
bool Sync(const std::string& path, std::error_code& ec) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) ec = LastError();
    if (fd >= 0) ::close(fd);
    return !ec;
}

// Copies a file byte for byte and flushes the copy.
bool CopyFile(const std::string& from, const std::string& to, std::error_code& ec) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        ec = LastError();
        return false;
    }
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0) ec = LastError();
    char buffer[16384];
    while (!ec) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno != EINTR) ec = LastError();
            continue;
        }
        for (ssize_t done = 0; done < n && !ec;) {
            const ssize_t written = ::write(out, buffer + done, static_cast<size_t>(n - done));
            if (written >= 0) done += written;
            else if (errno != EINTR) ec = LastError();
        }
    }
    if (!ec && ::fsync(out) != 0) ec = LastError();
    if (out >= 0) ::close(out);
    ::close(in);
    return !ec;
}

// Some file systems cannot flush a folder; the names reach the disk later then.
void SyncFolder(const std::string& folder) {
    std::error_code ec;
    if (!Sync(folder, ec)) Log::Warning("Prefs: could not flush the folder " + folder + ": " + ec.message());
}

bool SameBytes(const std::string& a, const std::string& b) {
    std::error_code ec;
    const auto size = fs::file_size(a, ec);
    if (ec || fs::file_size(b, ec) != size || ec) return false;
    std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
    return std::equal(std::istreambuf_iterator<char>(x), std::istreambuf_iterator<char>(),
                      std::istreambuf_iterator<char>(y), std::istreambuf_iterator<char>());
}

// A point of the renewal where the process may be killed (tests stop it there).
void KillPoint(int& step) {
    if (renewalHook) renewalHook(++step);
}

// Keeps the damaged store, never to be written again, as prefs.db.corrupt-N
// with its journal and log files beside it (prefs.db.corrupt-N-journal ...).
// The copy is made as prefs.db.keep and only then named, so no kept copy is
// ever cut short; when the latest one holds these very bytes (a recovery
// killed after keeping it) it serves again. `kept` is its name.
bool KeepCopy(const std::string& folder, const std::string& path, std::string& kept, int& step) {
    std::error_code ec;
    int n = 1;
    while (fs::exists(path + ".corrupt-" + std::to_string(n), ec)) ++n;
    kept = path + ".corrupt-" + std::to_string(n - 1);
    if (!ec && (n == 1 || !SameBytes(path, kept))) {
        kept = path + ".corrupt-" + std::to_string(n);
        const std::string unnamed = path + ".keep";
        if (CopyFile(path, unnamed, ec)) {
            KillPoint(step);  // copied, not yet named
            fs::rename(unnamed, kept, ec);
        }
        if (!ec) SyncFolder(folder);
    }
    if (!ec) KillPoint(step);  // kept, its journal not yet
    for (const char* suffix : kCompanions) {
        if (!ec && fs::exists(path + suffix, ec)) CopyFile(path + suffix, kept + suffix, ec);
    }
    if (ec) {
        Log::Warning("Prefs: could not move the damaged store " + path + " aside: " + ec.message());
        return false;
    }
    Log::Warning("Prefs: the store " + path + " was damaged; kept it as " + kept + " and started a fresh one");
    return true;
}

Failure Exec(sqlite3* db, const char* sql) {
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? Failure{} : FailureAt(db, rc);
}

Failure WriteChanges(sqlite3* db) {
    if (store.clearAll) {
        if (Failure f = Exec(db, "DELETE FROM prefs"); f.Failed()) return f;
    }
    Statement upsert(db,
                     "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
                     "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
    Statement remove(db, "DELETE FROM prefs WHERE key = ?1");
    if (!upsert.Ok() || !remove.Ok()) return FailureAt(db, upsert.Ok() ? remove.PrepareResult() : upsert.PrepareResult());
    for (const std::string& key : store.dirty) {
        const auto found = store.values.find(key);
        sqlite3_stmt* stmt = found == store.values.end() ? remove.Get() : upsert.Get();
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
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
        if (rc != SQLITE_DONE) {
            Failure f = FailureAt(db, rc);
            sqlite3_reset(stmt);
            return f;
        }
    }
    return {};
}

// Every pending change in one transaction, all or nothing, waiting
// `waitMs` for another program's lock.
Failure WritePending(sqlite3* db, int waitMs) {
    sqlite3_busy_timeout(db, waitMs);
    Failure f = Exec(db, "BEGIN IMMEDIATE");
    if (f.Failed()) return f;
    f = WriteChanges(db);
    if (!f.Failed()) f = Exec(db, "COMMIT");
    if (f.Failed() && !sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
    return f;
}

// The next save writes every value the session holds, not only the changes.
void MarkAllDirty() {
    for (const auto& entry : store.values) store.dirty.insert(entry.first);
}

// What a save met, for LastSave and the caller.
void NoteSaveFailure(Prefs::SaveFailure kind, const std::string& reason, std::string* why = nullptr) {
    store.saveFailure = kind;
    store.saveReason = reason;
    if (why) *why = reason;
}

// A damaged store (met at Open or by a save) gives way to a fresh one that
// holds every row still read from it and everything this session holds.
// The switch is a single rename, so a kill at any moment leaves either the
// damaged prefs.db, which the next start recovers again, or the complete
// fresh one: the damaged file is kept first, then the fresh one is written,
// committed and flushed beside it as prefs.db.renew and renamed over it.
// The folder's lock and the secret key file stay as they are, so sealed
// values still open. Empty on success, with nothing pending and the
// connection on the fresh file; else `damage` when the damaged file could
// not be kept, or what the fresh one met, and no connection.
Failure RenewDamagedFile(const std::string& folder, int waitMs, const Failure& damage) {
    const std::string path = StorePath(folder);
    const std::string renew = path + ".renew";
    sqlite3_close(store.db);
    store.db = nullptr;
    int step = 0;
    KillPoint(step);
    // What a recovery killed before its rename left; the fresh file must start empty.
    std::error_code ec;
    const auto removeFresh = [&] {
        for (const std::string& stale : {renew, renew + "-journal", renew + "-wal", renew + "-shm", path + ".keep"}) {
            if (!ec) fs::remove(stale, ec);
        }
    };
    removeFresh();
    if (ec) {
        Log::Warning("Prefs: could not move the damaged store " + path + " aside: " + ec.message());
        return damage;
    }
    KillPoint(step);
    std::string kept;
    if (!KeepCopy(folder, path, kept, step)) return damage;
    KillPoint(step);

    sqlite3* fresh = nullptr;
    Failure f = Connect(renew, fresh, waitMs);
    if (!f.Failed()) {
        KillPoint(step);  // a fresh file with an empty table
        Salvage(kept);
        MarkAllDirty();
        f = WritePending(fresh, waitMs);  // the empty table makes a pending DeleteAll moot
        sqlite3_close(fresh);
        if (!f.Failed() && !Sync(renew, ec)) f = FailureOf(ec, "cannot flush " + renew);
    }
    if (!f.Failed()) {
        KillPoint(step);  // the fresh file complete
        // The old file's journal, copied beside the kept copy, goes before
        // the rename: left beside the fresh file, SQLite would take it for
        // that file's hot journal and roll the old pages into it. A kill
        // between the two leaves the damaged file without it, recovered as
        // ever, and the kept copy with it.
        for (const char* suffix : kCompanions) {
            if (!ec) fs::remove(path + suffix, ec);
        }
        if (!ec) {
            KillPoint(step);
            fs::rename(renew, path, ec);
        }
        if (ec) f = FailureOf(ec, "cannot replace " + path + " by " + renew);
    }
    if (f.Failed()) {
        Log::Warning("Prefs: could not write a fresh store for " + path + ": " + f.reason);
        ec.clear();
        removeFresh();
        return f;
    }
    KillPoint(step);
    SyncFolder(folder);
    KillPoint(step);
    // SQLite names the journal after the path, so the connection is made anew on it.
    if (Connect(path, store.db, waitMs).Failed()) store.db = nullptr;  // the next save opens it again
    store.dirty.clear();
    store.clearAll = false;
    return {};
}

bool SaveLocked(int waitMs, std::string* why = nullptr) {
    // A store on disk without its connection (a read-only file, or see
    // RenewDamagedFile) opens it again, and writes all the session holds in
    // case the file it finds is not the one it left.
    if (!store.db && !store.folder.empty()) {
        if (Failure f = Connect(StorePath(store.folder), store.db, waitMs); f.Failed()) {
            store.db = nullptr;
            NoteSaveFailure(f.kind, f.reason, why);
            return false;
        }
        MarkAllDirty();
    }
    if (!store.db) {
        store.dirty.clear();
        store.clearAll = false;
        return true;
    }
    if (store.dirty.empty() && !store.clearAll) return true;
    Failure f = WritePending(store.db, waitMs);
    if (IsCorruption(f.rc)) {
        Log::Warning("Prefs: saving met a damaged store: " + f.reason);
        f = RenewDamagedFile(store.folder, waitMs, f);
        // Back on the old file, where the next save meets the damage again.
        if (f.Failed()) Connect(StorePath(store.folder), store.db, waitMs);
    }
    if (f.Failed()) {
        Log::Warning("Prefs: saving failed, the changes stay pending: " + f.reason);
        NoteSaveFailure(f.kind, f.reason, why);
        // SQLite keeps a file it found read-only so for the connection's
        // life: the next save opens it again, in case it may be written now.
        if (f.kind == Prefs::SaveFailure::ReadOnly) {
            sqlite3_close(store.db);
            store.db = nullptr;
        }
        return false;
    }
    store.dirty.clear();
    store.clearAll = false;
    NoteSaveFailure(Prefs::SaveFailure::None, "");
    return true;
}

// The save at quit waits the longer time: nothing else waits on it then.
bool CloseLocked(std::string* why = nullptr) {
    bool saved = true;
    if (store.db || !store.folder.empty()) {
        saved = SaveLocked(busyTimeoutMs, why);
        sqlite3_close(store.db);
    } else if (!store.openError.empty()) {
        saved = false;
        if (why) *why = store.openError;
    }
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
    CloseLocked();
    store.isOpen = true;  // from here on at least the in-memory store works
    // Kept in memory only: nothing of this run reaches a file, and saves say so.
    const auto inMemory = [](SaveFailure kind, std::string why) {
        store.openError = std::move(why);
        NoteSaveFailure(kind, store.openError);
        return false;
    };
    if (folder.empty()) {
        Log::Warning("Prefs: no data folder given; settings are kept in memory only");
        return inMemory(SaveFailure::Other, "no data folder given");
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder, ec)) {
        std::string why = "cannot use the data folder " + folder + (ec ? ": " + ec.message() : "");
        Log::Warning("Prefs: " + why + "; settings are kept in memory only");
        return inMemory(KindOfErrno(ec.value()).value_or(SaveFailure::Other), std::move(why));
    }
    if (!TakeLock(folder)) {
        store.heldElsewhere = true;
        std::string why = "the data folder " + folder + " is in use by another copy of the game";
        Log::Warning("Prefs: " + why);
        return inMemory(SaveFailure::Busy, std::move(why));
    }
    const std::string path = StorePath(folder);
    Failure f = OpenFile(path, store.db, store.values, store.keptAside);
    // What still reads is in the fresh file before anything else can go wrong.
    if (IsCorruption(f.rc)) f = RenewDamagedFile(folder, busyTimeoutMs, f);
    if (f.Failed()) {
        store.heldElsewhere = IsBusy(f.rc);
        Log::Warning("Prefs: cannot open " + path + ": " + f.reason +
                     (store.heldElsewhere ? "; another program holds it" : "; settings are kept in memory only"));
        store.db = nullptr;
        store.values.clear();
        store.dirty.clear();
        store.keptAside.clear();
        ReleaseLock();
        return inMemory(f.kind, "cannot open " + path + ": " + f.reason);
    }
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
    const bool justGaveUp =
        store.gaveUpWaiting && std::chrono::steady_clock::now() - *store.gaveUpWaiting < kNoWaitAfterGivingUp;
    const bool saved = SaveLocked(justGaveUp ? 0 : SavePointWait());
    if (saved || store.saveFailure != SaveFailure::Busy) store.gaveUpWaiting.reset();
    else if (!justGaveUp) store.gaveUpWaiting = std::chrono::steady_clock::now();
    return saved;
}

Prefs::SaveStatus Prefs::LastSave() {
    std::lock_guard lock(storeMutex);
    return SaveStatus{.failure = store.saveFailure, .reason = store.saveReason};
}

void Prefs::SetBusyTimeout(int milliseconds) {
    std::lock_guard lock(storeMutex);
    busyTimeoutMs = std::max(0, milliseconds);
    if (store.db) sqlite3_busy_timeout(store.db, busyTimeoutMs);
}

void Prefs::SetRenewalHook(void (*hook)(int step)) {
    std::lock_guard lock(storeMutex);
    renewalHook = hook;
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
