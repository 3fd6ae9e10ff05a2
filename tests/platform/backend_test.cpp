// The back-end session read from stored tokens, without the network (the
// calls themselves are tested against a loopback back-end in tests/online).
#include "platform/backend.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Stored tokens are read without the network; anything that is not a
// token with a user id and an expiry is refused.
TEST(BackendSession, RestoreReadsUserAndExpiryFromTheToken) {
    // {"uid":"u-1","exp":1704070800} in base64url, from Python's base64.urlsafe_b64encode.
    const std::string token = "eyJhbGciOiJub25lIn0.eyJ1aWQiOiJ1LTEiLCJleHAiOjE3MDQwNzA4MDB9.c2ln";
    const auto s = BackendSession::Restore(token, "");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->userId, "u-1");
    EXPECT_DOUBLE_EQ(s->expiresAt, 1704070800.0);
    EXPECT_FALSE(s->HasExpired(1704070799.0));
    EXPECT_TRUE(s->HasExpired(1704070800.0));
    EXPECT_TRUE(s->IsRefreshExpired(0.0)) << "no refresh token";
    const auto withRefresh = BackendSession::Restore(token, token);
    ASSERT_TRUE(withRefresh);
    EXPECT_FALSE(withRefresh->IsRefreshExpired(1704070000.0));
    for (const char* bad : {"", "abc", "a.b.c", "a.!!!.c", "eyJhbGciOiJub25lIn0.eyJ1aWQiOiJ1LTEifQ.c2ln", "x.eyJ1aWQiOiJ1LTEiLCJleHAiOjE3MDQwNzA4MDB9.c.d"})
        EXPECT_FALSE(BackendSession::Restore(bad, "")) << bad;
}

TEST(BackendClient, OnlyAHostNameAndAPrintableKeyMakeAClient) {
    BackendConfig good;
    good.host = "games.example.org";
    good.serverKey = "quillaven-0123456789abcdef";
    EXPECT_TRUE(BackendClient::IsValid(good));
    for (const char* host : {"", "games.example.org/evil", "user@games.example.org", "games.example.org:443", "a b"}) {
        BackendConfig c = good;
        c.host = host;
        EXPECT_FALSE(BackendClient::IsValid(c)) << host;
    }
    for (const char* key : {"", "key:with-colon", "key with space", "key\n"}) {
        BackendConfig c = good;
        c.serverKey = key;
        EXPECT_FALSE(BackendClient::IsValid(c)) << key;
    }
    BackendConfig ftp = good;
    ftp.scheme = "ftp";
    EXPECT_FALSE(BackendClient::IsValid(ftp));
}

TEST(BackendClient, ARemoteProcedureNameCannotChangeThePath) {
    BackendConfig c;
    c.host = "games.example.org";
    c.serverKey = "k";
    const BackendClient client(c);
    const BackendSession session;
    for (const char* id : {"", "../account", "save progress", "a/b", "x?y=1"}) {
        const Task<std::string> t = client.Rpc(session, id, "{}");
        ASSERT_TRUE(t.IsDone()) << id;
        EXPECT_TRUE(t.Failed()) << id;
    }
}

}  // namespace
}  // namespace qv
