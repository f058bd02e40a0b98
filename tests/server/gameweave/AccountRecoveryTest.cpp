// An owner whom guesses at his account keep waiting at every new address gets back in: with no device
// logged in, the page password_resets mails a link to his account's address, and setting a password
// through it clears the account's count and makes the address he set it from his. A stranger who knows
// the address asks for links too: he ends none, fills no mailbox, and points no link at a server of
// his own.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "server/gameweave/ServerState.h"
#include "server/store/LoginThrottle.h"
#include "tests/server/gameweave/ServerTestSupport.h"
#include "tests/support/RawHttpClient.h"

namespace gw::test {
namespace {

// Whether `text` holds a whole reply (a head with a Content-Length, and that much body).
bool recoveryWholeReply(const std::string& text) {
    const size_t head = text.find("\r\n\r\n");
    const size_t field = text.find("Content-Length: ");
    return head != std::string::npos && field != std::string::npos && field < head &&
           text.size() >= head + 4 + std::stoul(text.substr(field + 16));
}

class AccountRecoveryTest : public GameweaveServerTest {
protected:
    void SetUp() override {
        GameweaveServerTest::SetUp();
        host = "127.0.0.1:" + std::to_string(server->port());
        ASSERT_TRUE(server->state().credentials.add(server->state().users.create("Pat").id, "http_basic", "pat@example.com", "pat-pass"));
    }
    // `request` sent from 127.0.0.<source>: the status and the whole reply.
    std::pair<int, std::string> exchange(int source, const std::string& request) {
        RawHttpClient client(server->port(), source);
        client.send(request);
        const std::string reply = client.receive(recoveryWholeReply);
        return {reply.size() > 12 ? std::atoi(reply.c_str() + 9) : 0, reply};
    }
    std::pair<int, std::string> login(const std::string& password, int source) {
        server::FormParameters params;
        params.add("udid", "new-device");
        params.add("credential_type", "http_basic");
        params.add("credential[email]", "pat@example.com");
        params.add("credential[password]", password);
        return exchange(source, signedRawPost(host, "session.xml", params, kKey, kSecret));
    }
    // A browser's form post of `form` to `path`, naming `hostField` as its Host.
    std::pair<int, std::string> post(int source, const std::string& path, const std::string& form, const std::string& hostField) {
        return exchange(source, "POST " + path + " HTTP/1.1\r\nHost: " + hostField +
                                    "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(form.size()) +
                                    "\r\n\r\n" + form);
    }
    // The mails sent so far, oldest first.
    std::vector<std::string> mails() {
        std::vector<std::string> bodies;
        for (const auto& row : server->state().database.query("SELECT body FROM mail_outbox ORDER BY id"))
            bodies.push_back(server::ServerDatabase::textAt(row, 0));
        return bodies;
    }
    // The link's path in a mail.
    static std::string linkIn(const std::string& mail) {
        const size_t at = mail.find("/password_resets/");
        return at == std::string::npos ? std::string() : mail.substr(at, mail.find('\n', at) - at);
    }
    static bool waits(const std::pair<int, std::string>& reply) {
        return reply.first == 422 && reply.second.find("Too many wrong passwords") != std::string::npos;
    }

    std::string host;
};

TEST_F(AccountRecoveryTest, AnOwnerKeptOutByGuessesGetsBackInThroughAMailedLink) {
    const std::string account = "http_basic:pat@example.com";
    auto guessFrom = [&](int first, int count) {
        for (int i = 0; i < count; ++i) server->state().logins.failed(account, "10.0." + std::to_string(first) + "." + std::to_string(i));
    };
    // Strangers' wrong passwords from more addresses than the account lets through: at his new device's
    // address, even his right password waits.
    guessFrom(1, server::LoginThrottle::kAccountFreeFailures + 1);
    EXPECT_TRUE(waits(login("pat-pass", 50)));

    // From there, with no device logged in, he asks for a link. A stranger asks again and again,
    // naming a server of his own as the Host: every link goes to pat's address, names this server,
    // and no more than three live ones are mailed.
    EXPECT_EQ(post(50, "/password_resets", "email=pat%40example.com", host).first, 200);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(post(60 + i, "/password_resets", "email=+PAT%40Example.com", "evil.example").first, 200);
    const std::vector<std::string> sent = mails();
    ASSERT_EQ(sent.size(), 3u);
    for (const std::string& mail : sent) EXPECT_EQ(mail.find(server->baseUrl() + "password_resets/"), mail.find("http://")) << mail;
    const std::string link = linkIn(sent.front());
    // An address nobody has gets the same page, and no mail.
    const auto nobody = post(60, "/password_resets", "email=nobody%40example.com", host);
    EXPECT_EQ(nobody.first, 200);
    EXPECT_EQ(mails().size(), 3u);

    // The guesses go on; his link, the first mailed, still works, and sets his new password.
    guessFrom(2, 10);
    EXPECT_EQ(post(50, link, "password=new-pass-1&password_confirmation=new-pass-1", host).first, 200);
    // He is in at once from where he set it, however many guesses come from elsewhere.
    guessFrom(3, 2 * server::LoginThrottle::kAccountFreeFailures);
    EXPECT_EQ(login("new-pass-1", 50).first, 200);
    EXPECT_EQ(login("pat-pass", 50).first, 422) << "the old password is gone";
    // The account's bound holds for every other new address; the other links ended with the first.
    EXPECT_TRUE(waits(login("new-pass-1", 51)));
    for (const std::string& mail : sent) EXPECT_EQ(post(50, linkIn(mail), "password=new-pass-2&password_confirmation=new-pass-2", host).first, 404);
    EXPECT_EQ(login("new-pass-1", 50).first, 200);
}

// The page answers a form with no address with the form again, and a link that no longer stands with
// a page that leads back to it.
TEST_F(AccountRecoveryTest, ThePagesAskAgainForWhatTheyLack) {
    const auto form = exchange(1, "GET /password_resets HTTP/1.1\r\nHost: " + host + "\r\n\r\n");
    EXPECT_EQ(form.first, 200);
    EXPECT_NE(form.second.find("name=\"email\""), std::string::npos) << form.second;
    const auto blank = post(1, "/password_resets", "email=", host);
    EXPECT_EQ(blank.first, 422);
    EXPECT_NE(blank.second.find("name=\"email\""), std::string::npos) << blank.second;
    const auto gone = exchange(1, "GET /password_resets/no-such-link HTTP/1.1\r\nHost: " + host + "\r\n\r\n");
    EXPECT_EQ(gone.first, 404);
    EXPECT_NE(gone.second.find("action=\"/password_resets\""), std::string::npos) << gone.second;
    EXPECT_TRUE(mails().empty());
}

}  // namespace
}  // namespace gw::test
