// The world row as the store file holds it: a row that is not plain text,
// a row that cannot be read at all, and a damaged file. Each time the
// player's world is loaded where it still can be read, and otherwise kept
// before a new world is stored.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/json.h"
#include "platform/log.h"
#include "world_fixture.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

class WorldStore : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        std::string pattern = (fs::temp_directory_path() / "qv-store-XXXXXX").string();
        folder_ = mkdtemp(pattern.data());
    }
    void TearDown() override {
        WorldTest::TearDown();
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    fs::path File() const { return fs::path(folder_) / "prefs.db"; }

    // A world text of a game in progress: a new world with 4321 gold.
    std::string PlayedWorld() {
        WorldData::Load();
        WorldData::S->gold = 4321;
        WorldData::Save();
        const std::string text = WorldData::SavedJson();
        WorldData::Reset();
        Prefs::Close();
        return text;
    }

    // Writes the file with one world row given as SQL (kind, value).
    void WriteWorldRow(const std::string& kindAndValue, const std::string& more = "") {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(File().string().c_str(), &db), SQLITE_OK);
        const std::string sql = "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);"
                                "INSERT INTO prefs VALUES ('world', " + kindAndValue + ");" + more;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    // The kept-aside copies of the world row: their value as hex, in order.
    std::vector<std::string> KeptAside() const {
        std::vector<std::string> out;
        sqlite3* db = nullptr;
        sqlite3_open(File().string().c_str(), &db);
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT quote(value) FROM prefs_aside WHERE key = 'world' ORDER BY rowid", -1, &stmt,
                               nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        }
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return out;
    }

    std::string folder_;
};

std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out + "'";
}

TEST_F(WorldStore, AWorldRowOfValidTextInAnotherFormLoads) {
    ASSERT_TRUE(Prefs::Open(folder_));
    const std::string text = PlayedWorld();
    fs::remove(File());
    // As a BLOB of the same bytes, and under a kind this store never writes.
    for (const std::string& row : {"3, CAST(" + Quoted(text) + " AS BLOB)", "7, " + Quoted(text)}) {
        SCOPED_TRACE(row.substr(0, 20));
        fs::remove(File());
        WriteWorldRow(row);
        ASSERT_TRUE(Prefs::Open(folder_));
        WorldData::Reset();
        WorldData::Load();
        EXPECT_EQ(WorldData::S->gold, 4321);
        EXPECT_EQ(WorldData::SavedJson(), text);
        Prefs::Close();
    }
}

TEST_F(WorldStore, AWorldRowThatIsNoTextIsKeptAsideBeforeANewWorld) {
    struct Case {
        const char* row;
        const char* kept;  // the value as SQL quotes it
    };
    const Case cases[] = {
        {"3, X'7B22FF22'", "X'7B22FF22'"},  // a BLOB whose bytes are not UTF-8
        {"3, X'C0AF'", "X'C0AF'"},          // an overlong form is not UTF-8 either
        {"3, NULL", "NULL"},
        {"7, 12", "12"},                    // a kind of its own, not text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        fs::remove(File());
        WriteWorldRow(c.row);
        // A first start that ends before the world is read.
        ASSERT_TRUE(Prefs::Open(folder_));
        Prefs::Close();
        LogCapture log;
        ASSERT_TRUE(Prefs::Open(folder_));
        WorldData::Reset();
        WorldData::Load();
        EXPECT_TRUE(log.Contains("World save couldn't be read, starting a new world: the stored world is not text"));
        EXPECT_EQ(WorldData::S->gold, 900);
        Prefs::Close();
        // The new world is stored; the old row is kept, once, however often the game starts.
        ASSERT_TRUE(Prefs::Open(folder_));
        EXPECT_EQ(KeptAside(), std::vector<std::string>{c.kept});
        Prefs::Close();
    }
}

TEST_F(WorldStore, ADamagedStoreGivesBackTheWorldBeforeANewOneIsMade) {
    ASSERT_TRUE(Prefs::Open(folder_));
    const std::string text = PlayedWorld();
    fs::remove(File());
    // The world first, then a long value spread over many pages, then the Pearls.
    WriteWorldRow("3, " + Quoted(text), "INSERT INTO prefs VALUES ('filler', 3, '" + std::string(400000, 'x') +
                                            "'); INSERT INTO prefs VALUES ('pearls', 1, 77);");
    // Wipe a page in the middle of the file: it belongs to the long value.
    std::string bytes;
    {
        std::ifstream in(File(), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const size_t page = 4096;
    const size_t middle = bytes.size() / page / 2 * page;
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(middle), bytes.begin() + static_cast<std::ptrdiff_t>(middle + page), '\xff');
    {
        std::ofstream out(File(), std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    LogCapture log;
    ASSERT_TRUE(Prefs::Open(folder_));
    EXPECT_TRUE(log.Contains("was damaged"));
    EXPECT_TRUE(fs::exists(File().string() + ".corrupt-1"));
    EXPECT_TRUE(log.Contains("values were read back from the damaged store"));
    WorldData::Reset();
    WorldData::Load();
    EXPECT_EQ(WorldData::S->gold, 4321);
    EXPECT_EQ(Prefs::GetInt("pearls"), 77);
    EXPECT_FALSE(Prefs::HasKey("filler"));
    Prefs::Close();
    // The fresh file holds them now.
    ASSERT_TRUE(Prefs::Open(folder_));
    EXPECT_EQ(Prefs::GetString("world"), text);
    EXPECT_EQ(Prefs::GetInt("pearls"), 77);
}

}  // namespace
}  // namespace qv
