#include "platform/prefs.h"

#include <sqlite3.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <pwd.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

#include "platform/log.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// The kind column; a stored value of another kind reads as the default.
enum class Kind : int { Int = 1, Float = 2, String = 3 };

struct Value {
    Kind kind = Kind::Int;
    int i = 0;
    float f = 0.0f;
    std::string s;
};

// `values` is what reads see, unsaved writes included; `dirty` lists the keys
// whose row Save() must write or delete, `clearAll` a pending DeleteAll.
struct Store {
    sqlite3* db = nullptr;
    bool isOpen = false;
    std::string folder;
    std::unordered_map<std::string, Value> values;
    std::unordered_set<std::string> dirty;
    bool clearAll = false;
    // Why a store that was to live on disk is kept in memory only.
    std::string openError;
};

std::mutex storeMutex;
Store store;

constexpr const char* kFileName = "prefs.db";

std::string ErrorText(sqlite3* db, int rc) {
    return db ? std::string(sqlite3_errmsg(db)) : std::string(sqlite3_errstr(rc));
}

bool IsCorruption(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

class Statement {
public:
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Ok() const { return rc_ == SQLITE_OK && stmt_ != nullptr; }
    int PrepareResult() const { return rc_ == SQLITE_OK && !stmt_ ? SQLITE_ERROR : rc_; }
    sqlite3_stmt* Get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_OK;
};

bool DecodeRow(sqlite3_stmt* row, std::string& key, Value& value) {
    const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    if (!keyText) return false;
    key.assign(keyText, static_cast<size_t>(sqlite3_column_bytes(row, 0)));
    const int type = sqlite3_column_type(row, 2);
    switch (static_cast<Kind>(sqlite3_column_int(row, 1))) {
        case Kind::Int: {
            if (type != SQLITE_INTEGER) return false;
            const sqlite3_int64 v = sqlite3_column_int64(row, 2);
            if (v < INT_MIN || v > INT_MAX) return false;
            value.kind = Kind::Int;
            value.i = static_cast<int>(v);
            return true;
        }
        case Kind::Float: {
            if (type != SQLITE_FLOAT) return false;
            const double v = sqlite3_column_double(row, 2);
            if (std::isnan(v) || (std::isfinite(v) && std::fabs(v) > FLT_MAX)) return false;
            value.kind = Kind::Float;
            value.f = static_cast<float>(v);
            return true;
        }
        case Kind::String: {
            if (type != SQLITE_TEXT) return false;
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
            value.kind = Kind::String;
            value.s.assign(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(row, 2)));
            return true;
        }
    }
    return false;
}

// Opens the file, makes the table and reads every row. Returns the SQLite
// result; on anything but SQLITE_OK the connection is closed again.
int OpenFile(const std::string& path, sqlite3*& outDb, std::unordered_map<std::string, Value>& outValues,
             std::string& error) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::unordered_map<std::string, Value> values;
    int badRows = 0;
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, 250);
        rc = sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)",
                          nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) {
        Statement select(db, "SELECT key, kind, value FROM prefs");
        rc = select.PrepareResult();
        while (rc == SQLITE_OK) {
            const int step = sqlite3_step(select.Get());
            if (step == SQLITE_DONE) break;
            if (step != SQLITE_ROW) {
                rc = step;
                break;
            }
            std::string key;
            Value value;
            if (DecodeRow(select.Get(), key, value)) values[std::move(key)] = std::move(value);
            else ++badRows;
        }
    }
    if (rc != SQLITE_OK) {
        error = ErrorText(db, rc);
        sqlite3_close(db);
        return rc;
    }
    if (badRows > 0) Log::Warning("Prefs: " + std::to_string(badRows) + " stored values in " + path + " could not be read; their defaults apply");
    outDb = db;
    outValues = std::move(values);
    return SQLITE_OK;
}

// Moves a damaged store aside (never deleting it) so a fresh one can start.
bool SetAside(const std::string& path) {
    std::error_code ec;
    std::string target;
    for (int n = 1; n < 10000; ++n) {
        target = path + ".corrupt-" + std::to_string(n);
        if (!fs::exists(target, ec)) break;
    }
    fs::rename(path, target, ec);
    if (ec) {
        Log::Warning("Prefs: could not move the damaged store " + path + " aside: " + ec.message());
        return false;
    }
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
            error = ErrorText(db, rc);
            sqlite3_reset(stmt);
            return false;
        }
    }
    return true;
}

bool SaveLocked(std::string* why = nullptr) {
    if (!store.db) {
        store.dirty.clear();
        store.clearAll = false;
        return true;
    }
    if (store.dirty.empty() && !store.clearAll) return true;
    std::string error;
    bool ok = Exec(store.db, "BEGIN IMMEDIATE", error);
    if (ok) {
        ok = WriteChanges(store.db, error) && Exec(store.db, "COMMIT", error);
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
    store.dirty.clear();
    store.clearAll = false;
    return true;
}

bool CloseLocked(std::string* why = nullptr) {
    bool saved = true;
    if (store.db) {
        saved = SaveLocked(why);
        sqlite3_close(store.db);
    } else if (!store.openError.empty()) {
        saved = false;
        if (why) *why = store.openError;
    }
    store = Store{};
    return saved;
}

const Value* Find(const std::string& key) {
    const auto found = store.values.find(key);
    return found == store.values.end() ? nullptr : &found->second;
}

void Put(const std::string& key, Value value) {
    store.values[key] = std::move(value);
    store.dirty.insert(key);
}

}  // namespace

bool Prefs::Open(const std::string& folder) {
    std::lock_guard lock(storeMutex);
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
    const std::string path = (fs::path(folder) / kFileName).string();
    std::string error;
    int rc = OpenFile(path, store.db, store.values, error);
    if (IsCorruption(rc) && SetAside(path)) rc = OpenFile(path, store.db, store.values, error);
    if (rc != SQLITE_OK) {
        Log::Warning("Prefs: cannot open " + path + ": " + error + "; settings are kept in memory only");
        store.db = nullptr;
        store.values.clear();
        store.openError = "cannot open " + path + ": " + error;
        return false;
    }
    store.folder = folder;
    return true;
}

void Prefs::OpenInMemory() {
    std::lock_guard lock(storeMutex);
    CloseLocked();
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
    return Find(key) != nullptr;
}

void Prefs::DeleteKey(const std::string& key) {
    std::lock_guard lock(storeMutex);
    store.values.erase(key);
    store.dirty.insert(key);
}

void Prefs::DeleteAll() {
    std::lock_guard lock(storeMutex);
    store.values.clear();
    store.dirty.clear();
    store.clearAll = true;
}

bool Prefs::Save() {
    std::lock_guard lock(storeMutex);
    return SaveLocked();
}

std::string Prefs::DefaultFolder() {
    const auto env = [](const char* name) {
        const char* v = std::getenv(name);
        return std::string(v ? v : "");
    };
    if (const std::string data = env("QUILLAVEN_DATA"); !data.empty()) return data;
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (const std::string xdg = env("XDG_DATA_HOME"); !xdg.empty() && xdg.front() == '/') return xdg + "/quillaven";
    std::string home = env("HOME");
    if (home.empty()) {
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) home = pw->pw_dir;
    }
    if (home.empty()) return "quillaven-data";
    return home + "/.local/share/quillaven";
}

std::string Prefs::Folder() {
    std::lock_guard lock(storeMutex);
    return store.folder;
}

}  // namespace qv
