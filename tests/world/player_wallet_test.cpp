// The Pearl wallet's rules and its own keys in the store.
#include "world/player_wallet.h"

#include <gtest/gtest.h>

#include "platform/prefs.h"

namespace qv {
namespace {

// Each test gets its own in-memory store, opened before and closed after it, so no balance carries
// over to the next test.
class Wallet : public ::testing::Test {
protected:
    void SetUp() override { Prefs::OpenInMemory(); }
    void TearDown() override { Prefs::Close(); }
};

TEST_F(Wallet, AddAndSpend) {
    EXPECT_EQ(PlayerWallet::Pearls(), 0);
    PlayerWallet::AddPearls(10);
    // Negative amounts are ignored in both directions; otherwise adding could spend and spending
    // could add.
    PlayerWallet::AddPearls(-3);
    EXPECT_EQ(PlayerWallet::Pearls(), 10);
    PlayerWallet::SpendPearls(-5);
    EXPECT_EQ(PlayerWallet::Pearls(), 10);
    PlayerWallet::SpendPearls(4);
    EXPECT_EQ(PlayerWallet::Pearls(), 6);
    // Spending more than the balance empties it to 0 instead of being refused, so callers must
    // check the price first.
    PlayerWallet::SpendPearls(25);
    EXPECT_EQ(PlayerWallet::Pearls(), 0);
    EXPECT_EQ(Prefs::GetInt("pearls"), 0);
}

TEST_F(Wallet, BalanceStaysInRange) {
    Prefs::SetInt("pearls", -40);  // a damaged store
    EXPECT_EQ(PlayerWallet::Pearls(), 0);
    Prefs::SetInt("pearls", 2147483600);
    // The sum would pass the largest 32-bit int, so the balance stops there instead of wrapping to
    // a negative number.
    PlayerWallet::AddPearls(1000);
    EXPECT_EQ(PlayerWallet::Pearls(), 2147483647);
}

TEST_F(Wallet, BestEndlessTime) {
    EXPECT_EQ(PlayerWallet::BestEndlessSeconds(), 0.0f);
    EXPECT_TRUE(PlayerWallet::RecordEndlessTime(61.5f));
    // An equal time is no new record.
    EXPECT_FALSE(PlayerWallet::RecordEndlessTime(61.5f));
    EXPECT_FALSE(PlayerWallet::RecordEndlessTime(20.0f));
    EXPECT_EQ(Prefs::GetFloat("bestEndlessSeconds"), 61.5f);
    EXPECT_TRUE(PlayerWallet::RecordEndlessTime(62.0f));
    EXPECT_EQ(PlayerWallet::BestEndlessSeconds(), 62.0f);
    Prefs::DeleteAll();
    EXPECT_EQ(PlayerWallet::BestEndlessSeconds(), 0.0f);
}

}  // namespace
}  // namespace qv
