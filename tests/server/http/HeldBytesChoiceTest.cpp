// Who gives way for bytes, and who gets room first, beside a walk over every connection that chooses
// as the rule says: connections of a few addresses move on at random (an unfinished request heard
// from at some time, at some pace, holding some bytes; a reply waiting for its client since some
// time; bytes that may give way; a piece waiting for room), and after each step every answer of the
// choice is the walk's, at times before, at and after each stall. Then the rule's order on a few
// connections: what stalled first, then the slowest request, then the richest address's holder.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "server/http/HeldBytesChoice.h"

namespace gw::test {
namespace {

using HeldClock = std::chrono::steady_clock;

struct HeldBytesClient {
    int address = 0;
    server::HeldBytesChoice<HeldBytesClient>::Standing filed;
};

using HeldBytes = server::HeldBytesChoice<HeldBytesClient>;

constexpr std::chrono::seconds kHeldRequestStall{1}, kHeldReplyStall{3};

HeldClock::time_point heldAt(int seconds) { return HeldClock::time_point() + std::chrono::seconds(seconds); }

// The first of `clients` for which `better(a, b)` holds against every other that `counts`.
HeldBytesClient* heldFirstBy(const std::vector<std::unique_ptr<HeldBytesClient>>& clients, const std::function<bool(const HeldBytesClient&)>& counts,
                const std::function<bool(const HeldBytesClient&, const HeldBytesClient&)>& better) {
    HeldBytesClient* first = nullptr;
    for (const auto& client : clients)
        if (counts(*client) && (!first || better(*client, *first))) first = client.get();
    return first;
}

bool heldEarlier(HeldClock::time_point a, const HeldBytesClient& x, HeldClock::time_point b, const HeldBytesClient& y) {
    return a != b ? a < b : std::less<const HeldBytesClient*>()(&x, &y);
}

struct HeldBytesWalk {
    const std::vector<std::unique_ptr<HeldBytesClient>>& clients;
    const std::map<const HeldBytesClient*, size_t>& bytes;  // what each holds

    size_t held(int address) const {
        size_t sum = 0;
        for (const auto& client : clients)
            if (client->address == address && bytes.count(client.get())) sum += bytes.at(client.get());
        return sum;
    }

    HeldBytesClient* quietest() const {
        return heldFirstBy(clients, [](const HeldBytesClient& c) { return c.filed.arriving; },
                       [](const HeldBytesClient& a, const HeldBytesClient& b) { return heldEarlier(a.filed.heard, a, b.filed.heard, b); });
    }
    HeldBytesClient* idlest(const HeldBytesClient* besides = nullptr) const {
        return heldFirstBy(clients, [besides](const HeldBytesClient& c) { return c.filed.replying && &c != besides; },
                       [](const HeldBytesClient& a, const HeldBytesClient& b) { return heldEarlier(a.filed.drained, a, b.filed.drained, b); });
    }
    HeldBytesClient* nextToGiveWay(HeldClock::time_point now) const {
        HeldBytesClient* request = quietest();
        HeldBytesClient* reply = idlest();
        const bool requestStalled = request && request->filed.heard + kHeldRequestStall <= now;
        const bool replyStalled = reply && reply->filed.drained + kHeldReplyStall <= now;
        if (requestStalled && (!replyStalled || request->filed.heard + kHeldRequestStall <= reply->filed.drained + kHeldReplyStall)) return request;
        if (replyStalled) return reply;
        return heldFirstBy(clients, [](const HeldBytesClient& c) { return c.filed.arriving; }, [](const HeldBytesClient& a, const HeldBytesClient& b) {
            if (a.filed.pace != b.filed.pace) return a.filed.pace < b.filed.pace;
            if (a.filed.held != b.filed.held) return a.filed.held > b.filed.held;
            return std::less<const HeldBytesClient*>()(&a, &b);
        });
    }
    // (Of two addresses holding as many, the first in memory: `addresses` gives where each is.)
    HeldBytesClient* richerHolder(int asking, size_t more, const std::map<int, HeldBytes::Address>& addresses) const {
        int richest = -1;
        for (const auto& [number, address] : addresses) {
            bool any = false;
            for (const auto& client : clients) any |= client->address == number && client->filed.yieldable > 0;
            if (any && (richest < 0 || held(number) > held(richest) ||
                        (held(number) == held(richest) && std::less<const HeldBytes::Address*>()(&address, &addresses.at(richest)))))
                richest = number;
        }
        if (richest < 0 || held(asking) + more >= held(richest)) return nullptr;
        return heldFirstBy(clients, [&](const HeldBytesClient& c) { return c.address == richest && c.filed.yieldable > 0; },
                       [](const HeldBytesClient& a, const HeldBytesClient& b) {
                           return a.filed.yieldable != b.filed.yieldable ? a.filed.yieldable > b.filed.yieldable : std::less<const HeldBytesClient*>()(&a, &b);
                       });
    }
    HeldBytesClient* firstAwaiting() const {
        return heldFirstBy(clients, [](const HeldBytesClient& c) { return c.filed.awaiting; },
                       [](const HeldBytesClient& a, const HeldBytesClient& b) { return heldEarlier(b.filed.drained, b, a.filed.drained, a); });
    }
};

TEST(HeldBytesChoiceTest, EveryAnswerIsTheRulesWhateverTheConnectionsDo) {
    std::mt19937 rng(29);
    HeldBytes choice(kHeldRequestStall, kHeldReplyStall);
    std::map<int, HeldBytes::Address> addresses;
    std::vector<std::unique_ptr<HeldBytesClient>> clients;
    std::map<const HeldBytesClient*, size_t> bytes;  // what each holds
    const HeldBytesWalk walk{clients, bytes};
    for (int step = 0; step < 4000; ++step) {
        if (clients.size() < 24 && rng() % 4 == 0) {
            clients.push_back(std::make_unique<HeldBytesClient>());
            clients.back()->address = static_cast<int>(rng() % 4);
            addresses[clients.back()->address];
        }
        if (clients.empty()) continue;
        HeldBytesClient& client = *clients[rng() % clients.size()];
        HeldBytes::Address& address = addresses[client.address];
        // Its bytes, then where it stands (as the loop charges, then files).
        const size_t held = rng() % 3 == 0 ? 0 : 1 + rng() % 50;
        choice.hold(address, bytes[&client], held);
        bytes[&client] = held;
        HeldBytes::Standing now;
        now.arriving = held > 0 && rng() % 2;
        now.heard = heldAt(static_cast<int>(rng() % 10));
        if (now.arriving) {
            now.pace = static_cast<double>(rng() % 5);
            now.held = held;
        }
        now.replying = !now.arriving && rng() % 2;
        now.drained = heldAt(static_cast<int>(rng() % 10));
        now.yieldable = rng() % 2 ? held : 0;
        now.awaiting = now.replying && rng() % 3 == 0;
        choice.file(address, &client, client.filed, now);

        for (int second = 0; second <= 14; ++second) {
            ASSERT_EQ(choice.nextToGiveWay(heldAt(second)), walk.nextToGiveWay(heldAt(second))) << step << " heldAt " << second;
            HeldBytesClient* quietest = walk.quietest();
            ASSERT_EQ(choice.quietRequest(heldAt(second)), quietest && quietest->filed.heard <= heldAt(second) ? quietest : nullptr);
            HeldBytesClient* idlest = walk.idlest();
            ASSERT_EQ(choice.idleReply(heldAt(second)), idlest && idlest->filed.drained <= heldAt(second) ? idlest : nullptr);
            HeldBytesClient* besides = walk.idlest(&client);
            ASSERT_EQ(choice.stalledReply(&client, heldAt(second)), besides && besides->filed.drained <= heldAt(second) ? besides : nullptr);
        }
        for (int asking = 0; asking < 4; ++asking) {
            if (!addresses.count(asking)) continue;
            for (const size_t more : {size_t{0}, size_t{40}})
                ASSERT_EQ(choice.richerHolder(addresses.at(asking), more), walk.richerHolder(asking, more, addresses)) << step;
        }
        ASSERT_EQ(choice.firstAwaiting(), walk.firstAwaiting()) << step;
    }
}

// An unfinished request heard from at `second`, of `pace`, holding `held`; a reply its client took
// some of at `second`, holding `held`; a connection holding `held` that may give way.
HeldBytes::Standing arriving(int second, double pace, size_t held) {
    HeldBytes::Standing standing;
    standing.arriving = true;
    standing.heard = heldAt(second);
    standing.pace = pace;
    standing.held = standing.yieldable = held;
    return standing;
}
HeldBytes::Standing replying(int second, size_t held) {
    HeldBytes::Standing standing;
    standing.replying = true;
    standing.drained = heldAt(second);
    standing.yieldable = held;
    return standing;
}
HeldBytes::Standing holding(size_t held) {
    HeldBytes::Standing standing;
    standing.yieldable = held;
    return standing;
}

TEST(HeldBytesChoiceTest, WhatStalledFirstGivesWayThenTheSlowestThenTheRichestAddresssHolder) {
    HeldBytes choice(kHeldRequestStall, kHeldReplyStall);
    HeldBytes::Address rich, poor;
    HeldBytesClient slow, fast, reply, big;
    choice.hold(rich, 0, 100);
    choice.hold(poor, 0, 10);
    choice.file(rich, &slow, slow.filed, arriving(10, 1, 5));
    choice.file(rich, &fast, fast.filed, arriving(10, 9, 5));
    choice.file(rich, &big, big.filed, holding(90));
    choice.file(poor, &reply, reply.filed, replying(7, 10));
    EXPECT_EQ(choice.nextToGiveWay(heldAt(9)), &slow);    // nothing stalled: the slowest request
    EXPECT_EQ(choice.nextToGiveWay(heldAt(10)), &reply);  // the reply stalled at 10
    EXPECT_EQ(choice.nextToGiveWay(heldAt(12)), &reply);  // the requests only at 11
    choice.file(poor, &reply, reply.filed, replying(8, 10));
    EXPECT_EQ(choice.nextToGiveWay(heldAt(12)), &slow);   // both stalled at 11: the request first
    EXPECT_EQ(choice.richerHolder(poor, 0), &big);    // the richest address's largest holder
    EXPECT_EQ(choice.richerHolder(poor, 90), nullptr);  // unless the asking one would hold as much
    EXPECT_EQ(choice.richerHolder(rich, 0), nullptr);
}

}  // namespace
}  // namespace gw::test
