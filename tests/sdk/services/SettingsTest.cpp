// The player's settings and newsletter subscription against the loopback server.
#include <gtest/gtest.h>

#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/services/social/GWUserSetting.h"
#include "tests/sdk/services/SocialFixture.h"

namespace gw::testing {
namespace {

using SettingsTest = SocialFixture;

// Drives the settings service through real requests to the loopback server and checks both what
// was sent and what came back. Each call gets the caller's success and failure delegates;
// waitForCalls(n) counts the answers since the start of the test, and objectsOf<T>(i) picks the
// objects of type T from success number i, counted from 0. The numbers therefore depend on the
// order of the calls: adding or removing one shifts those after it.
TEST_F(SettingsTest, ReadAndChangedByIdAndByKey) {
    GWUserSettingService::getIndex(caller->success(), caller->failure());
    waitForCalls();
    auto settings = objectsOf<GWUserSetting>();
    ASSERT_EQ(settings.size(), 5u);
    EXPECT_EQ(settings[0]->key(), "presence");
    EXPECT_EQ(settings[0]->value(), "true");
    EXPECT_EQ(settings[0]->valueType(), "bool");
    // The same reply carries settings and controller rows; objectsOf sorts them apart by their
    // dynamic type.
    auto rows = objectsOf<GWUserSettingPushController>();
    // No network linked: only taking the account off the device.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->controllerName(), "RemoveDeviceFromAccount");
    EXPECT_TRUE(rows[0]->selectorToCall().empty());
    EXPECT_FALSE(lastParameters().value("udid").empty());

    // settings[0] is "presence", checked above to be "true", so sending false is a real change
    // that the later read can show.
    GWUserSettingService::setUserSettingWithId(*settings[0]->resourceId(), false, caller->success(), caller->failure());
    waitForCalls(2);
    EXPECT_EQ(lastParameters().value("user_setting[id]"), *settings[0]->resourceId());
    // A bool travels as a digit, here "0" for false, while the setting reads back as the word
    // "false".
    EXPECT_EQ(lastParameters().value("user_setting[value]"), "0");
    GWUserSettingService::setUserSettingWithKey("email_on_friend_request", true, caller->success(), caller->failure());
    waitForCalls(3);
    GWUserSettingService::getUserSettingWithKey("presence", caller->success(), caller->failure());
    waitForCalls(4);
    // Success 3 is the fourth call: the index, the change by id, the change by key, then this
    // read.
    ASSERT_EQ(objectsOf<GWUserSetting>(3).size(), 1u);
    EXPECT_EQ(objectsOf<GWUserSetting>(3)[0]->value(), "false");
    GWUserSettingService::getUserSettingWithKey("email_on_friend_request", caller->success(), caller->failure());
    waitForCalls(5);
    EXPECT_EQ(objectsOf<GWUserSetting>(4)[0]->value(), "true");
    // No failure in five calls also confirms that the success indices used above match the order
    // of the calls.
    EXPECT_EQ(caller->failures.size(), 0u);

    // An unknown key fails.
    GWUserSettingService::setUserSettingWithKey("no_such_setting", true, caller->success(), caller->failure());
    // A failure counts as an answer too, so the sixth call is waited for like the others.
    waitForCalls(6);
    EXPECT_EQ(caller->failures.size(), 1u);
}

TEST_F(SettingsTest, SettingsSentUnderTheOtherNameReadTheSame) {
    // The canned reply serves one request only, so the second read below needs its own.
    answerNextWith("users/@me/settings.xml",
                   "<resources><setting><id>9</id><name>Chat</name><value>true</value><value_type>boolean</value_type>"
                   "<key>allow_chat</key></setting></resources>");
    GWUserSettingService::getIndex(caller->success(), caller->failure());
    waitForCalls();
    ASSERT_EQ(objectsOf<GWUserSetting>().size(), 1u);
    EXPECT_EQ(objectsOf<GWUserSetting>()[0]->key(), "allow_chat");
    // A setting without its value reads as one with no value; a field the map does not know is skipped.
    answerNextWith("users/@me/settings.xml", "<resources><setting><id>9</id><value_type>boolean</value_type>"
                                             "<colour>red</colour></setting></resources>");
    GWUserSettingService::getIndex(caller->success(), caller->failure());
    waitForCalls(2);
    ASSERT_EQ(objectsOf<GWUserSetting>(1).size(), 1u);
    // The second reply has no value element, and the setting still arrives, with an empty string.
    EXPECT_EQ(objectsOf<GWUserSetting>(1)[0]->value(), "");
    EXPECT_EQ(caller->failures.size(), 0u);
}

TEST_F(SettingsTest, NewsletterSubscribedReadAndCancelledOnOnePath) {
    GWUserSettingService::setSubscribeToDeveloperNewsLetter(true, std::nullopt, caller->success(), caller->failure());
    waitForCalls();
    EXPECT_EQ(lastMethod(), "POST");
    // Kept for the cancellation below, which names application "1" outright where this call passed
    // no id; both must reach the same path.
    const std::string path = lastPath();
    EXPECT_EQ(path, "client_applications/1/news_letter_subscription.xml");
    GWUserSettingService::getSubscribingToDeveloperNewsLetter(std::nullopt, caller->success(), caller->failure());
    waitForCalls(2);
    // Success 0 was the subscription itself, so the read is success 1.
    auto subscriptions = objectsOf<GWNewsletterSubscription>(1);
    ASSERT_EQ(subscriptions.size(), 1u);
    // Ends the test here if either nested resource is absent, before the developer is dereferenced
    // below.
    ASSERT_TRUE(subscriptions[0]->user() && subscriptions[0]->developer());
    EXPECT_EQ(subscriptions[0]->developer()->name(), "Ada Whitlock");

    GWUserSettingService::setSubscribeToDeveloperNewsLetter(false, std::string("1"), caller->success(), caller->failure());
    waitForCalls(3);
    EXPECT_EQ(lastMethod(), "DELETE");
    EXPECT_EQ(lastPath(), path);
    // A cancellation still answers with a series, only an empty one.
    EXPECT_EQ(caller->series(2)->count(), 0u);
}

}  // namespace
}  // namespace gw::testing
