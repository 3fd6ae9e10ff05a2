#include "platform/prefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/log.h"
#include "platform/secure_store.h"
#include "support/store_rig.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Owns its folder: the destructor deletes it with all its contents, so tests need not clean up
// databases, lock files or kept copies.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "qv-prefs-XXXXXX").string();
        // mkdtemp replaces the six X's in place, so it needs a writable buffer; path_ copies the
        // result before the buffer goes away.
        path_ = mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload reports failure instead of throwing, which matters in a
        // destructor.
        fs::remove_all(path_, ec);
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Binary mode keeps the bytes as they are, for exact comparison. A file that cannot be opened
// reads as an empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces any earlier content. The stream closes on return, so the bytes are written out before
// the caller opens the file by other means.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// A second connection to the store's file, to look at or tamper with it.
class RawDb {
public:
    explicit RawDb(const fs::path& path) { sqlite3_open(path.string().c_str(), &db_); }
    ~RawDb() { sqlite3_close(db_); }
    bool Exec(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }
    int Rows(const std::string& where = "1") { return Count("SELECT COUNT(*) FROM prefs WHERE " + where); }
    int Count(const std::string& sql) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr);
        const int n = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
        sqlite3_finalize(stmt);
        return n;
    }
    std::string Text(const std::string& sql) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr);
        const unsigned char* text = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_text(stmt, 0) : nullptr;
        std::string out = text ? reinterpret_cast<const char*>(text) : "";
        sqlite3_finalize(stmt);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

class PrefsTest : public testing::Test {
protected:
    // A held lock gives up at once here, unless a test waits on purpose.
    void SetUp() override { Prefs::SetBusyTimeout(20); }
    void TearDown() override {
        Prefs::Close();
        Prefs::SetBusyTimeout(Prefs::DefaultBusyTimeoutMs);
        SecureStore::Reset();
    }
    TempDir dir;
    fs::path File() const { return fs::path(dir.Path()) / "prefs.db"; }
    fs::path Kept(int n) const { return fs::path(File().string() + ".corrupt-" + std::to_string(n)); }
};

TEST_F(PrefsTest, ValuesReadBackAsTheirOwnTypeOnly) {
    Prefs::OpenInMemory();
    EXPECT_TRUE(Prefs::IsOpen());
    EXPECT_EQ(Prefs::Folder(), "");
    Prefs::SetInt("n", 5);
    Prefs::SetFloat("f", 0.1f);
    Prefs::SetString("s", "text");
    EXPECT_EQ(Prefs::GetInt("n"), 5);
    EXPECT_EQ(Prefs::GetFloat("f"), 0.1f);
    EXPECT_EQ(Prefs::GetString("s"), "text");
    // Another type reads as the default.
    EXPECT_EQ(Prefs::GetFloat("n", 2.5f), 2.5f);
    EXPECT_EQ(Prefs::GetString("n", "d"), "d");
    EXPECT_EQ(Prefs::GetInt("s", -1), -1);
    EXPECT_EQ(Prefs::GetInt("missing", 9), 9);
    EXPECT_TRUE(Prefs::HasKey("n"));
    // Setting another type replaces the value.
    Prefs::SetString("n", "now text");
    EXPECT_EQ(Prefs::GetInt("n", 0), 0);
    EXPECT_EQ(Prefs::GetString("n"), "now text");
    Prefs::DeleteKey("n");
    EXPECT_FALSE(Prefs::HasKey("n"));
    Prefs::DeleteAll();
    EXPECT_FALSE(Prefs::HasKey("f"));
    EXPECT_TRUE(Prefs::Save());
}

TEST_F(PrefsTest, ValuesPersistAcrossCloseAndOpen) {
    const std::string folder = dir.Path() + "/deeper/still";  // created on open
    // The explicit length keeps the string from ending at the first NUL. The literal has 13
    // written bytes and the 14th is its own terminator, so the value holds two NULs, a two-byte
    // UTF-8 letter and 100000 more bytes, 100014 in all.
    const std::string odd = std::string("nul\0inside \xC3\xA9", 14) + std::string(100000, 'w');
    ASSERT_TRUE(Prefs::Open(folder));
    EXPECT_EQ(Prefs::Folder(), folder);
    Prefs::SetInt("min", INT_MIN);
    Prefs::SetFloat("tenth", 0.1f);
    Prefs::SetString("odd", odd);
    // A key pasted into SQL text unescaped would break the statement at its quotes; reading it
    // back after the reopen shows it was stored as plain data.
    Prefs::SetString("key with 'quotes'; DROP TABLE prefs", "x");
    ASSERT_TRUE(Prefs::Save());
    Prefs::SetInt("unsaved", 3);  // Close saves it
    Prefs::Close();
    EXPECT_FALSE(Prefs::IsOpen());
    EXPECT_EQ(Prefs::GetInt("min", 1), 1);  // nothing open any more

    ASSERT_TRUE(Prefs::Open(folder));
    EXPECT_EQ(Prefs::GetInt("min"), INT_MIN);
    // Exact equality is fair here: widening a float to SQLite's 8-byte REAL and narrowing it again
    // loses nothing.
    EXPECT_EQ(Prefs::GetFloat("tenth"), 0.1f);
    EXPECT_EQ(Prefs::GetString("odd"), odd);
    EXPECT_EQ(Prefs::GetString("key with 'quotes'; DROP TABLE prefs"), "x");
    EXPECT_EQ(Prefs::GetInt("unsaved"), 3);
    EXPECT_EQ(Prefs::GetString("min", "d"), "d");  // the kind survives too
}

TEST_F(PrefsTest, ChangesReachTheFileOnlyOnSave) {
    ASSERT_TRUE(Prefs::Open(dir.Path()));
    Prefs::SetInt("a", 1);
    Prefs::SetInt("b", 2);
    ASSERT_TRUE(Prefs::Save());
    RawDb raw(File());
    ASSERT_EQ(raw.Rows(), 2);

    // The order of pending changes counts. The clear drops "a" and "b", "c" is set and deleted
    // again, and only "d" comes after the clear, so the saved table must go from two rows to one.
    Prefs::DeleteAll();
    Prefs::SetInt("c", 3);
    Prefs::DeleteKey("c");
    Prefs::SetInt("d", 4);
    EXPECT_FALSE(Prefs::HasKey("a"));  // reads see the pending state at once
    EXPECT_EQ(Prefs::GetInt("d"), 4);
    EXPECT_EQ(raw.Rows(), 2);  // the file does not, yet
    ASSERT_TRUE(Prefs::Save());
    EXPECT_EQ(raw.Rows(), 1);
    // Kind 1 marks an int in the table; the hand-written rows in later tests use 2 for floats and
    // 3 for strings.
    EXPECT_EQ(raw.Rows("key = 'd' AND kind = 1 AND value = 4"), 1);
}

TEST_F(PrefsTest, AFailedSaveWritesNothingAndKeepsTheChangesPending) {
    ASSERT_TRUE(Prefs::Open(dir.Path()));
    Prefs::SetInt("old", 1);
    ASSERT_TRUE(Prefs::Save());
    RawDb raw(File());
    // RAISE(ABORT) undoes only the statement that fired the trigger. Changes made earlier in the
    // same save vanish only if the save rolls back its whole transaction, which the row counts
    // below check.
    ASSERT_TRUE(raw.Exec("CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'bad' "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    Prefs::SetInt("good", 2);
    Prefs::SetInt("bad", 3);
    Prefs::DeleteKey("old");
    LogCapture log;
    EXPECT_FALSE(Prefs::Save());
    EXPECT_EQ(log.Count("refused"), 1);
    EXPECT_EQ(raw.Rows(), 1);  // all or nothing: "old" is still there, "good" is not
    EXPECT_EQ(raw.Rows("key = 'old'"), 1);
    // Reads still show the pending state after the failure, so the game goes on as if the save had
    // worked.
    EXPECT_EQ(Prefs::GetInt("good"), 2);
    EXPECT_FALSE(Prefs::HasKey("old"));

    ASSERT_TRUE(raw.Exec("DROP TRIGGER refuse"));
    // Nothing is set again before this retry: the changes kept from the failed save are enough to
    // add both keys and remove "old".
    EXPECT_TRUE(Prefs::Save());
    EXPECT_EQ(raw.Rows(), 2);
    EXPECT_EQ(raw.Rows("key IN ('good', 'bad')"), 2);
}

TEST_F(PrefsTest, ASaveWhileAnotherWriterHoldsTheFileFailsAndRetriesLater) {
    ASSERT_TRUE(Prefs::Open(dir.Path()));
    RawDb raw(File());
    // An exclusive transaction keeps other connections from writing until the COMMIT below.
    ASSERT_TRUE(raw.Exec("BEGIN EXCLUSIVE"));
    Prefs::SetString("k", "v");
    LogCapture log;
    EXPECT_FALSE(Prefs::Save());
    EXPECT_EQ(log.Count("Prefs"), 1);
    ASSERT_TRUE(raw.Exec("COMMIT"));
    EXPECT_TRUE(Prefs::Save());
    EXPECT_EQ(raw.Rows("key = 'k' AND value = 'v'"), 1);
}

// Closing is the last save: it says whether the changes reached the file.
TEST_F(PrefsTest, CloseTellsWhetherTheLastChangesWereWritten) {
    ASSERT_TRUE(Prefs::Open(dir.Path()));
    Prefs::SetString("k", "v");
    // A marker value, to show that a successful Close leaves the caller's string alone.
    std::string why = "untouched";
    EXPECT_TRUE(Prefs::Close(&why));
    EXPECT_EQ(why, "untouched");

    ASSERT_TRUE(Prefs::Open(dir.Path()));
    // The lock is taken after Prefs::Open, since opening a store that is already locked fails by
    // itself.
    RawDb raw(File());
    ASSERT_TRUE(raw.Exec("BEGIN EXCLUSIVE"));
    Prefs::SetString("k", "w");
    LogCapture log;
    EXPECT_FALSE(Prefs::Close(&why));
    // SQLite's message for a busy database is "database is locked", so the reason must carry its
    // text.
    EXPECT_NE(why.find("locked"), std::string::npos) << why;
    ASSERT_TRUE(raw.Exec("COMMIT"));

    // A store meant for disk but kept in memory saved nothing either.
    const std::string blocker = dir.Path() + "/file";
    // A regular file stands where a parent folder is needed, so the folder cannot be made whatever
    // rights the test runs with.
    WriteFile(blocker, "x");
    EXPECT_FALSE(Prefs::Open(blocker + "/sub"));
    Prefs::SetInt("n", 1);
    EXPECT_FALSE(Prefs::Close(&why));
    EXPECT_NE(why.find(blocker), std::string::npos) << why;

    // A store made in memory on purpose (tests) closes well.
    Prefs::OpenInMemory();
    Prefs::SetInt("n", 1);
    EXPECT_TRUE(Prefs::Close());
}

TEST_F(PrefsTest, ADamagedFileIsKeptAsideAndAFreshStoreStarts) {
    // A SQLite database starts with a fixed header text, so 4096 copies of one byte cannot be read
    // as one.
    const std::string garbage(4096, '\x5a');
    WriteFile(File(), garbage);
    LogCapture log;
    EXPECT_TRUE(Prefs::Open(dir.Path()));
    EXPECT_TRUE(log.Contains("damaged"));
    EXPECT_EQ(ReadFile(File().string() + ".corrupt-1"), garbage);
    Prefs::SetInt("n", 1);
    EXPECT_TRUE(Prefs::Save());
    Prefs::Close();

    // Overwrites the store that was just saved with "n". The new damaged file must take the next
    // free number and leave the first copy intact, and "n" must be gone from the fresh store.
    WriteFile(File(), "second bad file");
    EXPECT_TRUE(Prefs::Open(dir.Path()));
    EXPECT_EQ(ReadFile(File().string() + ".corrupt-1"), garbage);
    EXPECT_EQ(ReadFile(File().string() + ".corrupt-2"), "second bad file");
    EXPECT_FALSE(Prefs::HasKey("n"));
}

// A store laid out as the game's: the small values on the table's one page
// (page 2), its key index on page 3, and the long world text running on in
// overflow pages from page 4.
constexpr std::pair<const char*, int> kSmallInts[] = {{"pearls", 120}, {"tutorialStep", 11}, {"muted", 2}, {"accountKind", 1}};
constexpr int kSmallValues = 6;  // the ints above, the name and the best time
const std::string kWorldText = "{\"version\":2," + std::string(30000, 'w') + "}";

void WriteGameStore(const std::string& folder) {
    ASSERT_TRUE(Prefs::Open(folder));
    for (const auto& [key, value] : kSmallInts) Prefs::SetInt(key, value);
    Prefs::SetString("accountName", "Mira");
    Prefs::SetFloat("bestEndlessSeconds", 95.5f);
    Prefs::SetString("world", kWorldText);
    ASSERT_TRUE(Prefs::Close());
    RawDb raw(fs::path(folder) / "prefs.db");
    ASSERT_EQ(raw.Count("SELECT rootpage FROM sqlite_schema WHERE name = 'prefs'"), 2);
    ASSERT_EQ(raw.Count("SELECT rootpage FROM sqlite_schema WHERE name = 'sqlite_autoindex_prefs_1'"), 3);
    ASSERT_EQ(raw.Count("SELECT COUNT(*) FROM dbstat WHERE name = 'prefs' AND pagetype != 'overflow'"), 1);
    ASSERT_EQ(raw.Count("SELECT MIN(pageno) FROM dbstat WHERE name = 'prefs' AND pagetype = 'overflow'"), 4);
}

void ExpectSmallValues() {
    for (const auto& [key, value] : kSmallInts) EXPECT_EQ(Prefs::GetInt(key, -1), value) << key;
    EXPECT_EQ(Prefs::GetString("accountName"), "Mira");
    EXPECT_EQ(Prefs::GetFloat("bestEndlessSeconds"), 95.5f);
}

// Damage that reading the rows does not meet (the key index, which every
// write goes through) is found when the store opens, as is damage that it
// does meet; what still reads is in the fresh file at once.
TEST_F(PrefsTest, DamageAnywhereInTheFileIsFoundAtOpenAndWhatReadsIsWrittenAtOnce) {
    struct Case {
        long offset, length;
        bool worldSurvives;  // its overflow pages start at page 4, offset 12288
    };
    const Case cases[] = {{8192, 4096, true}, {8192, 20000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " bytes from " << c.offset);
        TempDir here;
        const fs::path file = fs::path(here.Path()) / "prefs.db";
        WriteGameStore(here.Path());
        test::ScribbleOver(file.string(), c.offset, c.length, 24);
        const std::string damaged = ReadFile(file);
        LogCapture log;
        ASSERT_TRUE(Prefs::Open(here.Path()));
        EXPECT_EQ(ReadFile(file.string() + ".corrupt-1"), damaged);
        ExpectSmallValues();
        EXPECT_EQ(Prefs::GetString("world"), c.worldSurvives ? kWorldText : "");
        const int back = kSmallValues + (c.worldSurvives ? 1 : 0);
        EXPECT_TRUE(log.Contains(std::to_string(back) + " values were read back")) << log.Count("read back");
        RawDb raw(file);
        EXPECT_EQ(raw.Text("PRAGMA quick_check"), "ok");
        EXPECT_EQ(raw.Rows(), back);  // before any save
        EXPECT_EQ(raw.Rows("key = 'pearls' AND value = 120"), 1);
        Prefs::Close();
    }
}

// SQLite refuses a file shorter than its header says; the rows whose pages
// are still there come back all the same.
TEST_F(PrefsTest, AStoreCutShortGivesBackEveryRowWhosePagesSurvive) {
    struct Case {
        long length;
        int back;
    };
    // Page 1 is the schema, page 2 every key and small value, page 3 the key
    // index, pages 4 on the world text.
    const Case cases[] = {{4096, 0}, {8192, kSmallValues}, {12288, kSmallValues}, {30000, kSmallValues}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cut at " << c.length);
        TempDir here;
        const fs::path file = fs::path(here.Path()) / "prefs.db";
        WriteGameStore(here.Path());
        fs::resize_file(file, static_cast<std::uintmax_t>(c.length));
        LogCapture log;
        ASSERT_TRUE(Prefs::Open(here.Path()));
        EXPECT_EQ(fs::file_size(file.string() + ".corrupt-1"), static_cast<std::uintmax_t>(c.length));
        EXPECT_TRUE(log.Contains(std::to_string(c.back) + " values were read back")) << log.Count("read back");
        if (c.back > 0) ExpectSmallValues();
        EXPECT_EQ(Prefs::GetInt("pearls", -1), c.back > 0 ? 120 : -1);
        EXPECT_FALSE(Prefs::HasKey("world"));
        EXPECT_EQ(RawDb(file).Rows(), c.back);
        Prefs::Close();
    }
}

// Damaged pages amid a table of many: the rows on every other page come
// back, those between and after the damage as well as those before it, and
// those after a damaged first page.
TEST_F(PrefsTest, DamagedPagesAmidTheTableLoseOnlyTheirOwnRows) {
    // The damaged leaf pages, counted in row order from 0.
    const std::vector<int> cases[] = {{0}, {0, 5}, {3, 5}};
    for (const std::vector<int>& damagedLeaves : cases) {
        SCOPED_TRACE(testing::Message() << "first damaged leaf " << damagedLeaves.front() << " of " << damagedLeaves.size());
        TempDir here;
        const fs::path file = fs::path(here.Path()) / "prefs.db";
        ASSERT_TRUE(Prefs::Open(here.Path()));
        for (int i = 0; i < 300; ++i) Prefs::SetString("hint_" + std::to_string(i), std::string(100, 'a' + i % 26));
        ASSERT_TRUE(Prefs::Close());
        std::vector<std::string> lost;
        std::vector<long> pages;
        {
            RawDb raw(file);
            const std::string leaves = "FROM dbstat WHERE name = 'prefs' AND pagetype = 'leaf' ORDER BY path";
            ASSERT_GE(raw.Count("SELECT COUNT(*) " + leaves), 7);
            for (const int leaf : damagedLeaves) {
                const std::string which = " LIMIT 1 OFFSET " + std::to_string(leaf);
                const int before = raw.Count("SELECT COALESCE(SUM(ncell), 0) FROM (SELECT ncell " + leaves + " LIMIT " +
                                             std::to_string(leaf) + ")");
                const int cells = raw.Count("SELECT ncell " + leaves + which);
                ASSERT_GT(cells, 0);
                for (int i = 0; i < cells; ++i)
                    lost.push_back(raw.Text("SELECT key FROM prefs ORDER BY rowid LIMIT 1 OFFSET " + std::to_string(before + i)));
                pages.push_back(raw.Count("SELECT pageno " + leaves + which));
            }
        }
        for (const long page : pages) test::ScribbleOver(file.string(), (page - 1) * 4096, 4096, static_cast<uint32_t>(page));
        LogCapture log;
        ASSERT_TRUE(Prefs::Open(here.Path()));
        ASSERT_TRUE(fs::exists(file.string() + ".corrupt-1"));
        const int expected = 300 - static_cast<int>(lost.size());
        EXPECT_TRUE(log.Contains(std::to_string(expected) + " values were read back")) << log.Count("read back");
        int back = 0;
        for (int i = 0; i < 300; ++i) {
            const std::string key = "hint_" + std::to_string(i);
            const bool isLost = std::find(lost.begin(), lost.end(), key) != lost.end();
            EXPECT_EQ(Prefs::GetString(key), isLost ? "" : std::string(100, 'a' + i % 26)) << key;
            back += Prefs::HasKey(key) ? 1 : 0;
        }
        EXPECT_EQ(back, expected);
        EXPECT_EQ(RawDb(file).Rows(), expected);
        Prefs::Close();
    }
}

// Damage that comes while the game runs: the save that meets it keeps the
// file aside and goes on in a fresh one, with all the session holds.
TEST_F(PrefsTest, ASaveThatMeetsDamageGoesOnInAFreshFileWithAllTheSessionHolds) {
    ASSERT_TRUE(Prefs::Open(dir.Path()));
    Prefs::SetInt("pearls", 120);
    Prefs::SetInt("muted", 2);
    Prefs::SetString("world", kWorldText);
    SecureStore::Put("online.token", "t0ken");
    ASSERT_TRUE(Prefs::Save());
    const std::string keyFile = ReadFile(fs::path(dir.Path()) / SecureStore::KeyFileName);
    ASSERT_EQ(keyFile.size(), 32u);

    test::ScribbleOver(File().string(), 8192, 4096, 7);  // the key index
    test::CountAWriteByAnotherProgram(File().string());
    Prefs::SetInt("pearls", 999);  // the session's latest changes
    Prefs::DeleteKey("muted");
    LogCapture log;
    EXPECT_TRUE(Prefs::Save());
    EXPECT_EQ(Prefs::LastSave().failure, Prefs::SaveFailure::None);
    EXPECT_TRUE(fs::exists(Kept(1)));
    {
        RawDb raw(File());
        EXPECT_EQ(raw.Text("PRAGMA quick_check"), "ok");
        EXPECT_EQ(raw.Rows("key = 'pearls' AND value = 999"), 1);
        EXPECT_EQ(raw.Rows("key = 'muted'"), 0);
        EXPECT_EQ(raw.Rows("key = 'world' AND value = '" + kWorldText + "'"), 1);
    }
    // The folder stays this game's, and its key still opens the sealed value.
    const int other = ::open((fs::path(dir.Path()) / "prefs.lock").c_str(), O_RDWR);
    ASSERT_GE(other, 0);
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
    ::close(other);
    EXPECT_EQ(ReadFile(fs::path(dir.Path()) / SecureStore::KeyFileName), keyFile);
    Prefs::Close();
    SecureStore::Reset();
    ASSERT_TRUE(Prefs::Open(dir.Path()));
    EXPECT_EQ(Prefs::GetInt("pearls"), 999);
    EXPECT_EQ(SecureStore::Get("online.token"), "t0ken");
}

// The renewal of a damaged file, killed at one of its steps: the step's
// number, and the folder where the first step plants what a recovery killed
// earlier and the damaged file's journal leave, so that every step meets them.
int killAt = 0;
std::string killFolder;
// A journal SQLite does not take as hot (its first byte is 0), so nothing
// but the store touches it.
const std::string kOldJournal = std::string(1, '\0') + "the damaged file's journal";

void KillAtStep(int step) {
    if (step == 1) {
        const fs::path folder(killFolder);
        WriteFile(folder / "prefs.db-journal", kOldJournal);
        WriteFile(folder / "prefs.db.keep", "half a copy");
        RawDb stale(folder / "prefs.db.renew");
        stale.Exec("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)");
        stale.Exec("INSERT INTO prefs VALUES ('ghost', 1, 1)");
    }
    if (step == killAt) _exit(0);
}

// A recovery killed at any moment, at Open or in a save, leaves the
// player's rows to the next start: in the damaged file, which it recovers
// again, or in the complete fresh one. Each step is a kill in a child
// process; the kept copy stays the damaged file, byte for byte, and one.
TEST_F(PrefsTest, ARecoveryKilledAtAnyStepLeavesThePlayersRowsToTheNextStart) {
    TempDir healthy;
    WriteGameStore(healthy.Path());
    const fs::path healthyFile = fs::path(healthy.Path()) / "prefs.db";
    // The key index, which the rows' read does not meet but the check and every write do.
    const auto damage = [](const std::string& file) {
        test::ScribbleOver(file, 8192, 4096, 7);
        test::CountAWriteByAnotherProgram(file);
    };
    std::string damaged;
    {
        TempDir scratch;
        const fs::path copy = fs::path(scratch.Path()) / "prefs.db";
        fs::copy_file(healthyFile, copy);
        damage(copy.string());
        damaged = ReadFile(copy);
        ASSERT_NE(damaged, ReadFile(healthyFile));
    }
    struct Case {
        const char* where;
        bool inASave;
    };
    const Case cases[] = {{"at open", false}, {"in a save", true}};
    for (const Case& c : cases) {
        int killPoints = 0;
        for (int k = 1; k < 100; ++k) {
            SCOPED_TRACE(testing::Message() << c.where << ", killed at step " << k);
            TempDir here;
            const fs::path file = fs::path(here.Path()) / "prefs.db";
            fs::copy_file(healthyFile, file);
            if (!c.inASave) damage(file.string());
            killFolder = here.Path();
            killAt = k;
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                Prefs::SetRenewalHook(KillAtStep);
                bool done = Prefs::Open(here.Path());
                if (done && c.inASave) {
                    damage(file.string());
                    Prefs::SetInt("harbourLevel", 3);
                    done = Prefs::Save();
                }
                _exit(done ? 2 : 1);  // the recovery ran to its end
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            const bool killed = WEXITSTATUS(status) == 0;
            ASSERT_TRUE(killed || WEXITSTATUS(status) == 2) << WEXITSTATUS(status);

            ASSERT_TRUE(Prefs::Open(here.Path()));
            ExpectSmallValues();
            EXPECT_EQ(Prefs::GetString("world"), kWorldText);
            EXPECT_EQ(Prefs::GetInt("harbourLevel", 3), 3);  // the killed save's change, or none
            EXPECT_FALSE(Prefs::HasKey("ghost"));
            Prefs::Close();
            const std::string kept = file.string() + ".corrupt-1";
            EXPECT_EQ(ReadFile(kept), damaged);
            EXPECT_EQ(ReadFile(kept + "-journal"), kOldJournal);
            for (const char* gone : {".corrupt-2", "-journal", ".renew", ".keep"})
                EXPECT_FALSE(fs::exists(file.string() + gone)) << gone;
            EXPECT_EQ(RawDb(file).Text("PRAGMA quick_check"), "ok");
            if (!killed) break;
            killPoints = k;
        }
        RecordProperty(c.inASave ? "killPointsInASave" : "killPointsAtOpen", killPoints);
        EXPECT_GE(killPoints, 1) << c.where;
    }
}

// The save at quit waits for another program's write lock held a second.
TEST_F(PrefsTest, AWriteLockHeldForAMomentIsWaitedForAtQuit) {
    ASSERT_TRUE(Prefs::Open(dir.Path()));
    Prefs::SetBusyTimeout(Prefs::DefaultBusyTimeoutMs);
    std::promise<void> holding;
    std::thread holder([&] {
        RawDb raw(File());
        raw.Exec("BEGIN EXCLUSIVE");
        holding.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        raw.Exec("COMMIT");
    });
    holding.get_future().wait();
    Prefs::SetString("k", "v");
    std::string why;
    EXPECT_TRUE(Prefs::Close(&why)) << why;
    holder.join();
    EXPECT_EQ(RawDb(File()).Rows("key = 'k' AND value = 'v'"), 1);
}

// A save point amid play gives another program's write lock only a moment,
// so the game never stalls for the quit's wait, and its changes land at the
// next save point once the lock is gone.
TEST_F(PrefsTest, ASavePointGivesAnotherProgramsWriteLockOnlyAMoment) {
    ASSERT_TRUE(Prefs::Open(dir.Path()));
    Prefs::SetBusyTimeout(Prefs::DefaultBusyTimeoutMs);
    RawDb raw(File());
    ASSERT_TRUE(raw.Exec("BEGIN EXCLUSIVE"));
    Prefs::SetString("k", "v");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Prefs::Save());
    const auto waited = std::chrono::steady_clock::now() - start;
    RecordProperty("waitedMs", static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(waited).count()));
    // SQLite sleeps the whole timeout before it gives up: the first bound
    // holds anywhere, and the second is far below the quit's 3 s.
    EXPECT_GE(waited, std::chrono::milliseconds(Prefs::SavePointBusyTimeoutMs));
    EXPECT_LT(waited, std::chrono::milliseconds(Prefs::DefaultBusyTimeoutMs) * 2 / 3);
    EXPECT_EQ(Prefs::LastSave().failure, Prefs::SaveFailure::Busy);
    EXPECT_EQ(Prefs::LastSave().reason, "database is locked");

    // One action saving twice stalls the game once: the save close behind
    // gives up at once (unless this machine itself stalled for the second).
    const auto gaveUp = std::chrono::steady_clock::now();
    Prefs::SetString("k2", "v2");
    EXPECT_FALSE(Prefs::Save());
    const auto again = std::chrono::steady_clock::now();
    EXPECT_TRUE(again - gaveUp < std::chrono::milliseconds(Prefs::SavePointBusyTimeoutMs) ||
                again - gaveUp > std::chrono::seconds(1));
    EXPECT_EQ(Prefs::LastSave().failure, Prefs::SaveFailure::Busy);
    // A while later a save point waits its moment again.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    const auto later = std::chrono::steady_clock::now();
    EXPECT_FALSE(Prefs::Save());
    EXPECT_GE(std::chrono::steady_clock::now() - later, std::chrono::milliseconds(Prefs::SavePointBusyTimeoutMs));

    ASSERT_TRUE(raw.Exec("COMMIT"));
    EXPECT_EQ(raw.Rows("key = 'k'"), 0);
    EXPECT_TRUE(Prefs::Save());
    EXPECT_EQ(raw.Rows("key = 'k' AND value = 'v'"), 1);
    EXPECT_EQ(raw.Rows("key = 'k2' AND value = 'v2'"), 1);
}

// Each kind of refusal is told apart, with SQLite's reason.
TEST_F(PrefsTest, AFailedSaveSaysWhatKindOfFailureItMetAndWhy) {
    // Another program's write lock.
    ASSERT_TRUE(Prefs::Open(dir.Path()));
    {
        RawDb raw(File());
        ASSERT_TRUE(raw.Exec("BEGIN EXCLUSIVE"));
        Prefs::SetInt("n", 1);
        EXPECT_FALSE(Prefs::Save());
        EXPECT_EQ(Prefs::LastSave().failure, Prefs::SaveFailure::Busy);
        EXPECT_EQ(Prefs::LastSave().reason, "database is locked");
        ASSERT_TRUE(raw.Exec("COMMIT"));
    }
    EXPECT_TRUE(Prefs::Save());
    EXPECT_EQ(Prefs::LastSave().failure, Prefs::SaveFailure::None);
    EXPECT_EQ(Prefs::LastSave().reason, "");

    // A full disk.
    Prefs::Close();
    {
        test::FullDisk full;
        ASSERT_TRUE(Prefs::Open(dir.Path()));
        Prefs::SetInt("n", 5);
        EXPECT_FALSE(Prefs::Save());
        EXPECT_EQ(Prefs::LastSave().failure, Prefs::SaveFailure::DiskFull);
        EXPECT_EQ(Prefs::LastSave().reason, "database or disk is full");
    }
    EXPECT_TRUE(Prefs::Save());
    EXPECT_EQ(RawDb(File()).Rows("key = 'n' AND value = 5"), 1);
    Prefs::Close();

    test::KeepToFileModes modes;
    // A read-only file: it opens and reads, but takes no write.
    fs::permissions(File(), fs::perms::owner_read);
    ASSERT_TRUE(Prefs::Open(dir.Path()));
    EXPECT_EQ(Prefs::GetInt("n"), 5);
    Prefs::SetInt("n", 2);
    EXPECT_FALSE(Prefs::Save());
    EXPECT_EQ(Prefs::LastSave().failure, Prefs::SaveFailure::ReadOnly);
    EXPECT_EQ(Prefs::LastSave().reason, "attempt to write a readonly database");
    Prefs::Close();
    fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write);

    // A read-only folder: the file takes writes, but no journal can be made beside it.
    ASSERT_TRUE(Prefs::Open(dir.Path()));
    fs::permissions(dir.Path(), fs::perms::owner_read | fs::perms::owner_exec);
    Prefs::SetInt("n", 3);
    EXPECT_FALSE(Prefs::Save());
    EXPECT_EQ(Prefs::LastSave().failure, Prefs::SaveFailure::ReadOnly);
    EXPECT_EQ(Prefs::LastSave().reason, "attempt to write a readonly database");
    fs::permissions(dir.Path(), fs::perms::owner_all);
    EXPECT_TRUE(Prefs::Save());
    EXPECT_EQ(RawDb(File()).Rows("key = 'n' AND value = 3"), 1);
}

TEST_F(PrefsTest, BadRowsReadAsDefaults) {
    {
        // The inner scope closes this connection before Prefs opens the same file.
        RawDb raw(File());
        ASSERT_TRUE(raw.Exec("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)"));
        // Five of the six rows are bad: 1000000000000 is beyond an int's 2147483647, 'seven' is no
        // number, 1e300 is beyond a float's range of about 3.4e38, kind 9 with a number is
        // unknown, and a string is NULL. Only 'fine' loads, hence the 5 in the log.
        ASSERT_TRUE(raw.Exec("INSERT INTO prefs VALUES ('huge', 1, 1000000000000), ('wordy', 1, 'seven'), "
                             "('wide', 2, 1e300), ('alien', 9, 1), ('fine', 1, 7), ('nothing', 3, NULL)"));
    }
    LogCapture log;
    ASSERT_TRUE(Prefs::Open(dir.Path()));
    EXPECT_TRUE(log.Contains("5 stored values"));
    EXPECT_EQ(Prefs::GetInt("huge", -1), -1);
    EXPECT_EQ(Prefs::GetInt("wordy", -1), -1);
    EXPECT_EQ(Prefs::GetFloat("wide", -1.0f), -1.0f);
    EXPECT_FALSE(Prefs::HasKey("alien"));
    EXPECT_EQ(Prefs::GetString("nothing", "d"), "d");
    EXPECT_EQ(Prefs::GetInt("fine"), 7);
}

TEST_F(PrefsTest, RowsNotPlainTextReadAsTextWhereTheyAreAndAreKeptAsideOtherwise) {
    {
        RawDb raw(File());
        ASSERT_TRUE(raw.Exec("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)"));
        // The first three rows hold valid UTF-8 and read as text even as a blob or under an odd
        // kind. The other three cannot: the byte FF does not occur in UTF-8, ED A0 80 encodes the
        // surrogate U+D800, which UTF-8 forbids, and NULL has no text.
        ASSERT_TRUE(raw.Exec("INSERT INTO prefs VALUES ('blob', 3, CAST('{\"a\":1}' AS BLOB)), ('odd', 7, 'hello'), "
                             "('accent', 0, X'C3A9'), ('bad', 3, X'FF00FE'), ('surrogate', 3, X'EDA080'), "
                             "('nothing', 3, NULL)"));
    }
    ASSERT_TRUE(Prefs::Open(dir.Path()));
    EXPECT_EQ(Prefs::GetString("blob"), "{\"a\":1}");
    EXPECT_EQ(Prefs::GetString("odd"), "hello");
    EXPECT_EQ(Prefs::GetString("accent"), "\xC3\xA9");
    for (const char* key : {"bad", "surrogate", "nothing"}) {
        EXPECT_FALSE(Prefs::HasKey(key)) << key;
        EXPECT_TRUE(Prefs::KeptAside(key)) << key;
    }
    EXPECT_FALSE(Prefs::KeptAside("blob"));
    // Replacing the value leaves the kept copy as it was.
    Prefs::SetString("bad", "new");
    ASSERT_TRUE(Prefs::Save());
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(dir.Path()));  // a second start copies nothing twice
    RawDb raw(File());
    EXPECT_EQ(raw.Rows("key = 'bad' AND value = 'new'"), 1);
    EXPECT_EQ(raw.Count("SELECT COUNT(*) FROM prefs_aside"), 3);
    // SQLite does not treat a blob and a text value as equal, so this match shows the copy kept
    // its type as well as its bytes and kind.
    EXPECT_EQ(raw.Count("SELECT COUNT(*) FROM prefs_aside WHERE key = 'bad' AND kind = 3 AND value = X'FF00FE'"), 1);
    EXPECT_EQ(raw.Count("SELECT COUNT(*) FROM prefs_aside WHERE key = 'nothing' AND value IS NULL"), 1);
}

TEST_F(PrefsTest, AFolderInUseByAnotherGameIsLeftAlone) {
    ASSERT_TRUE(Prefs::Open(dir.Path()));
    Prefs::SetInt("gold", 500);
    Prefs::Close();
    // Another copy of the game holds the folder's lock.
    const int other = ::open((fs::path(dir.Path()) / "prefs.lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    LogCapture log;
    EXPECT_FALSE(Prefs::Open(dir.Path()));
    EXPECT_TRUE(Prefs::HeldElsewhere());
    EXPECT_TRUE(log.Contains("in use by another copy of the game"));
    EXPECT_EQ(Prefs::GetInt("gold", -1), -1);
    Prefs::SetInt("gold", 1);
    // Save succeeds because memory is all this store has; the raw query below shows the file still
    // holds 500.
    EXPECT_TRUE(Prefs::Save());  // in memory only
    {
        RawDb raw(File());
        EXPECT_EQ(raw.Rows("key = 'gold' AND value = 500"), 1);
    }
    ::close(other);

    // Once it is gone the folder opens, and this run holds the lock in turn.
    ASSERT_TRUE(Prefs::Open(dir.Path()));
    EXPECT_FALSE(Prefs::HeldElsewhere());
    // The second Open came without a Close in between. It replaces the store in memory, whose 1 is
    // dropped, and reads the 500 on disk.
    EXPECT_EQ(Prefs::GetInt("gold"), 500);
    // Without O_CREAT this works only if the lock file is already there.
    const int second = ::open((fs::path(dir.Path()) / "prefs.lock").c_str(), O_RDWR);
    ASSERT_GE(second, 0);
    EXPECT_NE(::flock(second, LOCK_EX | LOCK_NB), 0);
    Prefs::Close();
    EXPECT_EQ(::flock(second, LOCK_EX | LOCK_NB), 0);
    ::close(second);
}

// Here the folder's lock is free but the database itself is locked. That must count as held
// elsewhere, not as damage, or a good store would be moved aside.
TEST_F(PrefsTest, AStoreHeldByAnotherProgramIsLeftAlone) {
    ASSERT_TRUE(Prefs::Open(dir.Path()));
    Prefs::SetInt("gold", 500);
    Prefs::Close();
    RawDb raw(File());
    ASSERT_TRUE(raw.Exec("BEGIN EXCLUSIVE"));
    EXPECT_FALSE(Prefs::Open(dir.Path()));
    EXPECT_TRUE(Prefs::HeldElsewhere());
    EXPECT_FALSE(Prefs::HasKey("gold"));
    ASSERT_TRUE(raw.Exec("COMMIT"));
    ASSERT_TRUE(Prefs::Open(dir.Path()));
    EXPECT_FALSE(Prefs::HeldElsewhere());
    EXPECT_EQ(Prefs::GetInt("gold"), 500);
}

TEST_F(PrefsTest, AFolderThatCannotBeMadeFallsBackToMemory) {
    const std::string blocker = dir.Path() + "/file";
    WriteFile(blocker, "x");
    LogCapture log;
    EXPECT_FALSE(Prefs::Open(blocker + "/sub"));
    EXPECT_EQ(log.Count("in memory only"), 1);
    EXPECT_TRUE(Prefs::IsOpen());
    EXPECT_EQ(Prefs::Folder(), "");
    Prefs::SetInt("n", 4);
    EXPECT_EQ(Prefs::GetInt("n"), 4);
    // Save reports success for a store that fell back to memory; it is Close that reports the
    // loss, as tested above.
    EXPECT_TRUE(Prefs::Save());
}

// The checks are EXPECTs, which do not leave the test on failure, so the loop at the end still
// restores the environment for later tests.
TEST(PrefsFolder, FollowsTheEnvironment) {
    struct Saved {
        const char* name;
        std::string value;
        bool had;
    };
    Saved saved[] = {{"QUILLAVEN_DATA", "", false}, {"XDG_DATA_HOME", "", false}, {"HOME", "", false}};
    for (Saved& s : saved) {
        // The value is copied because a later setenv may invalidate the pointer, and the flag
        // tells an unset variable from an empty one.
        if (const char* v = std::getenv(s.name)) s.value = v, s.had = true;
    }
    setenv("HOME", "/home/cap", 1);
    unsetenv("QUILLAVEN_DATA");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Prefs::DefaultFolder(), "/home/cap/.local/share/quillaven");
    // The XDG rules allow only absolute paths here, so a relative one counts as unset.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(Prefs::DefaultFolder(), "/home/cap/.local/share/quillaven");
    setenv("XDG_DATA_HOME", "/xdg", 1);
    EXPECT_EQ(Prefs::DefaultFolder(), "/xdg/quillaven");
    // This variable wins over the other two and is used as it stands, with no subfolder added.
    setenv("QUILLAVEN_DATA", "/data/here", 1);
    EXPECT_EQ(Prefs::DefaultFolder(), "/data/here");
    for (const Saved& s : saved) {
        if (s.had) setenv(s.name, s.value.c_str(), 1);
        else unsetenv(s.name);
    }
}

}  // namespace
}  // namespace qv
