// Secrets sealed in the store: they open only under their own key and
// context, never lie in the clear on disk, and the key file is private.
#include "platform/secure_store.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/log.h"
#include "platform/prefs.h"
#include "support/store_rig.h"

namespace qv {
namespace {

// Each test works in its own new folder, so no key file or prefs database is carried from one test
// to the next. SetUp and TearDown mirror each other around the static store and prefs.
class SecureStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "qv-secure-XXXXXX").string();
        // mkdtemp writes the real name over the six X's in place, so it needs a writable buffer,
        // and the path is copied to folder only afterwards.
        ASSERT_TRUE(mkdtemp(pattern.data()));
        folder = pattern;
        SecureStore::Reset();
        Prefs::Open(folder);
    }
    void TearDown() override {
        // The prefs are closed before their folder is deleted, so no open database loses its files
        // underneath it.
        Prefs::Close();
        SecureStore::Reset();
        std::filesystem::remove_all(folder);
    }
    std::string KeyFile() const { return folder + "/" + SecureStore::KeyFileName; }
    std::string FileBytes(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    std::string folder;
};

TEST_F(SecureStoreTest, ASealedValueOpensOnlyUnderItsKeyAndContext) {
    const std::string sealed = SecureStore::Seal("secret-token", "online.token", "qv-a");
    EXPECT_TRUE(sealed.starts_with("qvs1:"));
    EXPECT_EQ(sealed.find("secret-token"), std::string::npos);
    EXPECT_EQ(SecureStore::Unseal(sealed, "online.token", "qv-a"), "secret-token");
    EXPECT_EQ(SecureStore::Unseal(sealed, "online.token", "qv-b"), std::nullopt);
    EXPECT_EQ(SecureStore::Unseal(sealed, "online.refresh", "qv-a"), std::nullopt);
    // Each sealing has its own nonce.
    EXPECT_NE(SecureStore::Seal("secret-token", "online.token", "qv-a"), sealed);
    // A changed letter, a cut or garbage does not open.
    std::string changed = sealed;
    // Index 10 lies past the five characters of "qvs1:", so the damage hits the sealed part and
    // not the marker. The choice of letter guarantees a real change: an 'A' becomes 'B', anything
    // else becomes 'A'.
    changed[10] = changed[10] == 'A' ? 'B' : 'A';
    for (const std::string& bad : {changed, sealed.substr(0, sealed.size() - 4), std::string("qvs1:"), std::string("qvs1:!!!")})
        EXPECT_EQ(SecureStore::Unseal(bad, "online.token", "qv-a"), std::nullopt) << bad;
    // An empty secret opens as an empty string, which is distinct from the nullopt of a failed
    // opening.
    EXPECT_EQ(SecureStore::Unseal(SecureStore::Seal("", "k"), "k"), "");
}

TEST_F(SecureStoreTest, StoredValuesAreNotInTheClearOnDiskAndOpenAfterARestart) {
    SecureStore::Put("online.deviceId", "qv-0123456789abcdef0123456789abcdef");
    ASSERT_TRUE(Prefs::Save());
    Prefs::Close();
    const std::string db = FileBytes(folder + "/prefs.db");
    // Without this check the search below would also pass on a file that could not be read.
    ASSERT_FALSE(db.empty());
    EXPECT_EQ(db.find("0123456789abcdef0123456789abcdef"), std::string::npos);

    struct stat info {};
    ASSERT_EQ(::stat(KeyFile().c_str(), &info), 0);
    // The mask drops the file type bits, leaving 0600: read and write for the owner only.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 32);

    // Reset and a second Open stand in for a restart, so Get has to work from the key file on
    // disk.
    SecureStore::Reset();
    Prefs::Open(folder);
    EXPECT_EQ(SecureStore::Get("online.deviceId"), "qv-0123456789abcdef0123456789abcdef");
    EXPECT_TRUE(SecureStore::IsSealed("online.deviceId"));
}

TEST_F(SecureStoreTest, AValueStoredInTheClearIsReadAsItStands) {
    // Writing through Prefs bypasses sealing, so the stored text has no marker and the context
    // given to Get makes no difference.
    Prefs::SetString("online.token", "plain-token");
    EXPECT_EQ(SecureStore::Get("online.token", "any"), "plain-token");
    EXPECT_FALSE(SecureStore::IsSealed("online.token"));
    EXPECT_EQ(SecureStore::Get("missing"), "");
}

// A key file of the wrong size, or a folder in its place: kept beside it as
// it is, and a new key made once, so a secret sealed from then on (the device
// id made anew) opens at every later start.
TEST_F(SecureStoreTest, ADamagedKeyFileIsKeptAsideAndReplacedOnce) {
    struct Case {
        const char* name;
        void (*damage)(const std::string& path);
    };
    const Case cases[] = {
        {"short", [](const std::string& path) { std::ofstream(path, std::ios::binary | std::ios::trunc) << "short"; }},
        {"long", [](const std::string& path) { std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(33, 'k'); }},
        {"folder", [](const std::string& path) {
             std::filesystem::remove(path);
             std::filesystem::create_directory(path);
             std::ofstream(path + "/inside") << "kept";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SecureStore::Put("online.deviceId", "qv-old");
        ASSERT_TRUE(Prefs::Save());
        Prefs::Close();
        SecureStore::Reset();
        c.damage(KeyFile());
        const bool folderCase = std::filesystem::is_directory(KeyFile());
        const std::string damaged = folderCase ? "" : FileBytes(KeyFile());
        const std::string kept = KeyFile() + ".corrupt-1";

        Prefs::Open(folder);
        LogCapture log;
        EXPECT_EQ(SecureStore::Get("online.deviceId"), std::nullopt);
        EXPECT_TRUE(log.Contains("the key file beside the store was damaged; kept it as " + kept));
        EXPECT_TRUE(log.Contains("could not be opened"));
        if (folderCase) EXPECT_EQ(FileBytes(kept + "/inside"), "kept");
        else EXPECT_EQ(FileBytes(kept), damaged);
        struct stat info {};
        ASSERT_EQ(::stat(KeyFile().c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        EXPECT_EQ(info.st_size, 32);
        SecureStore::Put("online.deviceId", "qv-new");
        ASSERT_TRUE(Prefs::Save());

        // Two more starts: the new key stands and nothing more is set aside.
        for (int start = 0; start < 2; ++start) {
            Prefs::Close();
            SecureStore::Reset();
            Prefs::Open(folder);
            LogCapture quiet;
            EXPECT_EQ(SecureStore::Get("online.deviceId"), "qv-new");
            EXPECT_FALSE(quiet.Contains("key file"));
        }
        EXPECT_FALSE(std::filesystem::exists(KeyFile() + ".corrupt-2"));
        std::filesystem::remove_all(kept);
    }
}

// Where the damaged file cannot be moved, it stays as it is and this run
// keeps its secrets under a key of its own.
TEST_F(SecureStoreTest, AKeyFileThatCannotBeMovedAsideIsLeftAlone) {
    SecureStore::Put("online.deviceId", "qv-1");
    Prefs::Save();
    Prefs::Close();
    SecureStore::Reset();
    { std::ofstream(KeyFile(), std::ios::binary | std::ios::trunc) << "short"; }
    Prefs::Open(folder);
    ::chmod(folder.c_str(), 0500);
    LogCapture log;
    {
        test::KeepToFileModes modes;
        EXPECT_EQ(SecureStore::Get("online.deviceId"), std::nullopt);
    }
    ::chmod(folder.c_str(), 0700);
    EXPECT_TRUE(log.Contains("the key file beside the store can't be read"));
    EXPECT_EQ(FileBytes(KeyFile()), "short");
    // This run's secrets still work for this run.
    SecureStore::Put("online.token", "t");
    EXPECT_EQ(SecureStore::Get("online.token"), "t");
}

TEST(SecureStoreRandom, HexOfTheAskedLengthAndNeverTheSame) {
    const std::string a = SecureStore::RandomHex(16), b = SecureStore::RandomHex(16);
    // The argument counts bytes, and each gives two hex digits: 16 become 32.
    EXPECT_EQ(a.size(), 32u);
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(a, b);
    EXPECT_EQ(SecureStore::RandomHex(0), "");
}

}  // namespace
}  // namespace qv
