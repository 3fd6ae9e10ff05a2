#pragma once
// Key-value store of ints, floats and strings on SQLite. Reads see unsaved
// writes; Save() writes every change since the last save in one transaction.
// A value stored with another type reads as the default; a stored row that
// cannot be read at all is copied, as it is, to the file's table prefs_aside
// before anything can replace it. One game per data folder: an open store
// holds the folder's lock (prefs.lock).
#include <string>

namespace qv {

class Prefs {
public:
    // Opens (creating) <folder>/prefs.db. On failure logs a warning and keeps
    // an in-memory store so the game goes on; returns false. A damaged file
    // (a failed read or SQLite's quick check) is kept aside as
    // prefs.db.corrupt-N, and every row that can still be read from it is
    // written to the fresh store at once.
    static bool Open(const std::string& folder);
    // The last Open failed because another copy of the game holds the data
    // folder or another program holds the store's file.
    static bool HeldElsewhere();
    // The stored row of `key` could not be read at Open and was kept aside.
    static bool KeptAside(const std::string& key);
    // A fresh store that is never written to disk (tests).
    static void OpenInMemory();
    // Saves and closes; a later call reopens nothing until Open. False (why
    // in *error) when changes could not be written, or when a store meant
    // for disk was kept in memory only because Open failed.
    static bool Close(std::string* error = nullptr);
    static bool IsOpen();

    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes pending changes; false (and logged) when the write failed, in
    // which case the changes stay pending for the next save. A write that
    // meets a damaged file keeps it aside as at Open and writes everything
    // this session holds to a fresh file instead.
    static bool Save();

    // Why saves fail, so the game can tell the player.
    enum class SaveFailure { None, Busy, ReadOnly, DiskFull, Damaged, Other };
    struct SaveStatus {
        SaveFailure failure = SaveFailure::None;
        std::string reason;  // SQLite's words (and the system's), empty with None
    };
    // What the last save that had something to write met (None once one has
    // written); a store meant for disk but kept in memory reports why.
    static SaveStatus LastSave();

    // How long a write waits for another program's lock before giving up.
    // Save points run amid play on the main thread, so they wait a moment
    // only, and those within a second after one gave up do not wait at all;
    // the save at quit (Close) and the start-up's Open wait longer.
    static constexpr int SavePointBusyTimeoutMs = 250;
    static constexpr int DefaultBusyTimeoutMs = 3000;
    // The longer wait, also for the open store; a save point never waits
    // longer than it. Tests shorten it.
    static void SetBusyTimeout(int milliseconds);

    // Tests: called with 1, 2, ... at each point of a damaged file's renewal
    // where the process could be killed; a hook may end the process there.
    // Null (the default) for none.
    static void SetRenewalHook(void (*hook)(int step));

    // $QUILLAVEN_DATA, else $XDG_DATA_HOME/quillaven, else ~/.local/share/quillaven.
    static std::string DefaultFolder();
    static std::string Folder();  // folder of the open store, empty in memory
};

}  // namespace qv
