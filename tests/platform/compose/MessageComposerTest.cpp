// The text-message and mail composer stand-ins: a phone that cannot send, and one that can.
#include <gtest/gtest.h>

#include "platform/compose/MessageComposer.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

// Both composers are shared by the whole process, so settings, queued results and sent messages
// would reach the next test if TearDown did not reset them.
class MessageComposerTest : public test::PlatformTest {
protected:
    void TearDown() override {
        MessageComposer::textMessages().reset();
        MessageComposer::mail().reset();
        PlatformTest::TearDown();
    }
    // The callback writes to a local variable, so the loop has to run before this returns. A
    // result already present after compose() would mean the callback ran inside the call.
    std::optional<MessageComposer::Result> compose(MessageComposer& composer, MessageComposer::Message message) {
        std::optional<MessageComposer::Result> result;
        composer.compose(std::move(message), [&](MessageComposer::Result r) { result = r; });
        EXPECT_FALSE(result);
        loop().runUntilIdle();
        return result;
    }
};

TEST_F(MessageComposerTest, APhoneThatCannotSendFails) {
    for (MessageComposer* composer : {&MessageComposer::textMessages(), &MessageComposer::mail()}) {
        EXPECT_FALSE(composer->canSend());
        EXPECT_EQ(compose(*composer, {{"+1 555 0100"}, "", "Play with me"}), MessageComposer::Result::Failed);
        EXPECT_TRUE(composer->sent().empty());
    }
}

TEST_F(MessageComposerTest, SentMessagesAreKeptAndCancelledOnesAreNot) {
    MessageComposer& mail = MessageComposer::mail();
    mail.setCanSend(true);
    mail.queueResult(MessageComposer::Result::Cancelled);
    EXPECT_EQ(compose(mail, {{"ann@example.com"}, "Brainloaf", "Cancelled"}), MessageComposer::Result::Cancelled);
    // The queued Cancelled served the first message only; with nothing queued, a phone that can
    // send reports Sent.
    EXPECT_EQ(compose(mail, {{"ann@example.com"}, "Brainloaf", "Come and play"}), MessageComposer::Result::Sent);
    ASSERT_EQ(mail.sent().size(), 1u);
    EXPECT_EQ(mail.sent()[0].body, "Come and play");
    // Each composer has its own switch: turning mail on leaves text messages off.
    EXPECT_FALSE(MessageComposer::textMessages().canSend());
}

}  // namespace
}  // namespace gw
