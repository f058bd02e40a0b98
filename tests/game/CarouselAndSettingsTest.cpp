// The in-game carousel and the lobby's slot carousel as geometry and steps, the settings controls'
// actions, and the idle groans' timer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "engine/sound/SoundController.h"
#include "game/GameGlobals.h"
#include "game/app/MPNotification.h"
#include "game/screens/Carousel.h"
#include "game/screens/LobbyActions.h"
#include "game/screens/LobbyScreens.h"
#include "game/screens/SettingsScreen.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "sdk/multiplayer/GWMultiplayer.h"
#include "sdk/multiplayer/GWMultiplayerGame.h"
#include "tests/game/GameFixture.h"

namespace gw {
namespace {

constexpr float PI = static_cast<float>(std::numbers::pi);

// Searches by id because the tests sort the list, so a position in it says nothing lasting.
// Callers use the result unchecked, so they must ask for an id that exists.
Image2* item(int id) {
    for (Image2* i : images)
        if (i->id == id) return i;
    return nullptr;
}

class CarouselTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateCarouselItems();
        speedValue2 = 0.15f;
        // Starts every test from the same rest position, with item 0 in front; the step size has
        // to be set before the items are animated.
        MoveIndex2(0);
        settle();
    }
    void TearDown() override {
        // The list is global and holds plain pointers, so it is emptied after the deletes to keep
        // dangling ones from the next test.
        for (Image2* i : images) delete i;
        images.clear();
    }
    // Animates in rounds until no item is still on its way and returns how many rounds moved
    // something, 0 if all were at rest. The limit of 1000 turns an item that never arrives into a
    // failed check instead of a hang.
    int settle() {
        int steps = 0;
        for (; steps < 1000; ++steps) {
            bool moving = false;
            for (Image2* i : images)
                if (!i->arrived) {
                    Animate2(i);
                    moving = true;
                }
            if (!moving) break;
        }
        return steps;
    }
};

TEST_F(CarouselTest, TheFrontItemIsLargestAndATappedItemTurnsToTheFront) {
    EXPECT_FLOAT_EQ(item(0)->angle, PI / 2);
    EXPECT_FLOAT_EQ(item(0)->scale, 1.1f);
    EXPECT_FLOAT_EQ(item(0)->position.y, 195);
    // At the back (3π/2) the item stands at y 125 and scale 0.6.
    Image2 back;
    // This item stands outside the list, with its target equal to its angle, so Animate2 has no
    // turn to make and the check sees the place and scale for that angle.
    back.angle = 3 * PI / 2;
    back.target = back.angle;
    Animate2(&back);
    EXPECT_NEAR(back.position.y, 125, 1e-3);
    EXPECT_NEAR(back.scale, 0.6f, 1e-3);
    speedValue2 = 0.2f;
    MoveIndex2(2);
    // More than one round shows that the items turn in steps. The exact angle checked next shows
    // that the last step ends on the target, though the distance need not be a multiple of 0.2.
    EXPECT_GT(settle(), 1);
    EXPECT_FLOAT_EQ(item(2)->angle, PI / 2);
    EXPECT_EQ(selectedID2, 2);
    // The loop also meets item 2 itself, hence less than or equal.
    for (Image2* i : images) EXPECT_LE(i->scale, item(2)->scale);
    // Drawn back to front, the item in front comes last; by id the order is 0 to 4 again.
    std::sort(images.begin(), images.end(), RenderSortPredicate2);
    EXPECT_EQ(images.back()->id, 2);
    EXPECT_STREQ(names[images.back()->id], "Settings");
    std::sort(images.begin(), images.end(), RenderSortPredicate);
    for (int id = 0; id < 5; ++id) EXPECT_EQ(images[static_cast<size_t>(id)]->id, id);
    // Dragging turns every item by one step.
    const float before = item(2)->angle;
    // The step is speedValue2, set to 0.2 above: the front item goes from about 1.571 to about
    // 1.771.
    AnimateManual2(1);
    EXPECT_NEAR(item(2)->angle, before + 0.2f, 1e-5);
}

TEST(LobbyCarousel, TenSlotsAtRestWithSlotZeroInFront) {
    // The slots are global, so any left by an earlier test must go before positions in the list
    // mean anything.
    ReleaseLobby();
    speedValue = 0.15f;
    InitMP();  // without the menu atlas nothing is built
    EXPECT_FALSE(MPLoaded);
    for (int i = 0; i < 10; ++i) {
        auto* slot = new GameSlot;
        slot->image.angle = static_cast<float>(i) * sectorDistance;
        slot->image.index = static_cast<uint8_t>(i);
        GameSlots.push_back(slot);
    }
    // Brings slot 3 to the front, so the checks below expect the front place for index 3.
    MoveIndex(3);
    // A hundred steps of 0.15 make 15 radians, more than two full turns, so any slot has time to
    // arrive.
    for (int step = 0; step < 100; ++step)
        for (GameSlot* s : GameSlots)
            if (!s->image.finished) Animate(&s->image);
    for (GameSlot* s : GameSlots) {
        EXPECT_TRUE(s->image.finished);
        if (s->image.index == 3) {
            EXPECT_FLOAT_EQ(s->image.position.y, 190);
            EXPECT_FLOAT_EQ(s->image.scale, 1.1f);
            EXPECT_FLOAT_EQ(s->image.sortKey, 210);
        }
    }
    ReleaseLobby();
}

TEST(LobbyCarousel, TheSlotOppositeTheFrontTurnsBackwardsAndItsNeighboursTheShorterWay) {
    ReleaseLobby();
    struct Case {
        float angle;
        int direction;
    };
    // The front is at π/2, about 1.571, and 3π/2, about 4.712, is half a turn away either way;
    // that tie goes to -1. At 4.722 the way up through 2π is 3.132 against 3.152 down, so 1; at
    // 4.702 it is the reverse. From 0.5 the front is 1.071 ahead, so 1.
    const Case cases[] = {
        {static_cast<float>(3 * std::numbers::pi / 2), -1},  // exactly opposite, as an angle is stored
        {static_cast<float>(3 * std::numbers::pi / 2) + 0.01f, 1},
        {static_cast<float>(3 * std::numbers::pi / 2) - 0.01f, -1},
        {0.5f, 1},
    };
    for (const Case& c : cases) {
        auto* slot = new GameSlot;
        slot->image.angle = c.angle;
        GameSlots.push_back(slot);
        MoveIndex(0);
        EXPECT_EQ(direction, c.direction) << c.angle;
        // Emptied for each case, so that the next slot is again at position 0, the one
        // MoveIndex(0) turns to.
        ReleaseLobby();
    }
}

TEST(LobbyTexts, TurnTimesAndTimeRemaining) {
    EXPECT_EQ(GetTurnTimeString(86400), "Turn time: 24 hours");
    EXPECT_EQ(GetTurnTimeString(1800), "Turn time: 30 minutes");
    // The first number is the deadline and the second the present time. What is left is rounded
    // down to whole hours, or to minutes below one hour: 7300 gives 2 hours, 90 gives 1 minute,
    // and 59 gives 0, which takes the plural.
    EXPECT_EQ(GetTimeRemainingForTurn(100, 100), "time has expired");
    EXPECT_EQ(GetTimeRemainingForTurn(3600, 0), "1 hour remains");
    EXPECT_EQ(GetTimeRemainingForTurn(7300, 0), "2 hours remain");
    EXPECT_EQ(GetTimeRemainingForTurn(90, 0), "1 minute remains");
    EXPECT_EQ(GetTimeRemainingForTurn(59, 0), "0 minutes remain");
}

// A waiting game challenges only whom its challenger option names; one without that option is open to
// anyone, whoever is seated. The player's own challenge names himself there: the other seated player
// is named instead. (No user service runs here: every name reads "???".)
TEST(LobbyTexts, AWaitingSlotChallengesWhomItsChallengerOptionNames) {
    struct Case {
        const char* what;
        // Empty means that the option is absent from the game, which differs from an option naming
        // the player himself.
        std::optional<const char*> challenger;
        std::vector<std::string> seated;
        const char* title;
    };
    const Case cases[] = {
        {"no challenger, another seated", std::nullopt, {"7", "9"}, "Waiting For Players"},
        {"no challenger, alone", std::nullopt, {"7", ""}, "Waiting For Players"},
        {"another player challenged", "9", {"7", ""}, "Challenging ???.."},
        {"own id, the other seated", "7", {"7", "9"}, "Challenging ???.."},
        {"own id, nobody else seated", "7", {"7", ""}, "Waiting For Players"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto game = make<GWMultiplayerGame>();
        game->gameId = 12;
        game->state = GWMultiplayerGame::kWaiting;
        // An empty string in this list stands for a seat nobody has taken.
        game->playerGWUserIds = c.seated;
        if (c.challenger) game->options = Value::dict({{GWMultiplayer::LOBBY_OPTION_CHALLENGER_GW_ID, Value(*c.challenger)}});
        EXPECT_EQ(BuiltTitleForSlot(game.get()), c.title);
    }
}

class SettingsActionsTest : public game_test::GameFixture {};

TEST_F(SettingsActionsTest, VolumeWhileSoundIsOffIsKeptAndAppliedWhenSoundComesBack) {
    SoundController* sound = SoundController::getInstance();
    auto notify = make<MPNotification>();
    auto slider = make<Slider>(Rect(297, 77, 157, 9));
    auto toggle = make<Switch>(Rect(358, 148, 0, 0));
    toggle->setOn(false);
    notify->soundToggle(toggle.get());
    EXPECT_FALSE(SoundOn);
    EXPECT_EQ(sound->SFXVolume(), 0.0f);
    slider->setValue(0.8f);
    // With sound off the slider's value goes into volumeLevel while the effects stay silent;
    // switching sound on then has 0.8 to apply.
    notify->volumeChange(slider.get());
    EXPECT_EQ(volumeLevel, 0.8f);
    EXPECT_EQ(sound->SFXVolume(), 0.0f);
    toggle->setOn(true);
    notify->soundToggle(toggle.get());
    EXPECT_EQ(sound->SFXVolume(), 0.8f);
    notify->volumeChange(slider.get());  // the same value changes nothing
    EXPECT_EQ(sound->SFXVolume(), 0.8f);
    toggle->setOn(false);
    notify->musicToggle(toggle.get());
    EXPECT_FALSE(MusicOn);
    toggle->setOn(true);
    notify->musicToggle(toggle.get());
    EXPECT_TRUE(MusicOn);
}

TEST_F(SettingsActionsTest, WithMusicOffNoGroanTimeRuns) {
    launch();
    MusicOn = false;
    const float delay = zombiegroandelay;
    // With music off, ten frames must leave the groan timer exactly where launch left it.
    frames(10);
    EXPECT_EQ(zombiegroandelay, delay);
    MusicOn = true;
    // Forty frames of 1000 ms make 40 s, about 10 s past the first groan. The new wait is at least
    // 25 s, so no second groan falls within the test and the restarted timer is still below 12000.
    for (int i = 0; i < 40; ++i) frame(1000);  // past the first 30 s
    EXPECT_GE(groanwait, 25000);
    EXPECT_LE(groanwait, 43590);
    EXPECT_LT(zombiegroandelay, 12000);
}

}  // namespace
}  // namespace gw
