// Who gives way to a newcomer at the bound of connections, beside a walk over every connection that
// chooses as the rule says: connections of a few addresses open, close and move on at random (a
// head, a reply not taken, lingering; a request waiting for its answer; none of these), and after
// each step the choice for newcomers of addresses holding 0 to 4 connections is the walk's. Then the
// rule's cases one by one: what costs the others goes before what waits for its answer, and a
// newcomer of an address holding as many takes no one's place.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "server/http/NewcomerChoice.h"

namespace gw::test {
namespace {

using NewcomerClock = std::chrono::steady_clock;

struct NewcomerClient {
    int address = 0;
    bool open = false;
    server::NewcomerChoice<NewcomerClient>::Standing filed;
};

using Newcomers = server::NewcomerChoice<NewcomerClient>;

NewcomerClock::time_point newcomerAt(int seconds) { return NewcomerClock::time_point() + std::chrono::seconds(seconds); }

// The rule, by a walk: of the addresses with a connection that costs the others or waits for its
// answer, the one with the most connections (of two as many, the first in memory); of it, the one
// that has cost the others the longest, else the one that has waited the longest (of two as long,
// the first in memory). None when that address holds no more than the newcomer's.
NewcomerClient* walkNewcomers(std::vector<std::unique_ptr<NewcomerClient>>& clients, std::map<int, Newcomers::Address>& addresses, size_t newcomerHolds) {
    const Newcomers::Address* most = nullptr;
    for (const auto& [number, address] : addresses) {
        bool any = false;
        for (const auto& client : clients) any |= client->open && client->address == number && (client->filed.yielding || client->filed.answering);
        if (!any) continue;
        if (!most || address.connections() > most->connections() || (address.connections() == most->connections() && std::less<const Newcomers::Address*>()(&address, most))) most = &address;
    }
    if (!most || most->connections() <= newcomerHolds) return nullptr;
    NewcomerClient* chosen = nullptr;
    for (const bool yielding : {true, false}) {
        for (const auto& client : clients) {
            if (!client->open || &addresses.at(client->address) != most) continue;
            const bool filed = yielding ? client->filed.yielding : client->filed.answering;
            const NewcomerClock::time_point since = yielding ? client->filed.yieldingSince : client->filed.answeringSince;
            if (!filed) continue;
            const NewcomerClock::time_point chosenSince = !chosen ? since : yielding ? chosen->filed.yieldingSince : chosen->filed.answeringSince;
            if (!chosen || since < chosenSince || (since == chosenSince && std::less<NewcomerClient*>()(client.get(), chosen))) chosen = client.get();
        }
        if (chosen) return chosen;
    }
    return nullptr;
}

TEST(NewcomerChoiceTest, TheChoiceIsTheRulesWhateverTheConnectionsDo) {
    std::mt19937 rng(17);
    Newcomers choice;
    std::map<int, Newcomers::Address> addresses;
    std::vector<std::unique_ptr<NewcomerClient>> clients;
    for (int step = 0; step < 4000; ++step) {
        const int what = static_cast<int>(rng() % 10);
        NewcomerClient* some = clients.empty() ? nullptr : clients[rng() % clients.size()].get();
        if (what < 3 || !some) {
            auto client = std::make_unique<NewcomerClient>();
            client->address = static_cast<int>(rng() % 4);
            client->open = true;
            choice.opened(addresses[client->address]);
            clients.push_back(std::move(client));
        } else if (what < 4 && some->open) {
            choice.file(addresses[some->address], some, some->filed, {});
            choice.closed(addresses[some->address]);
            some->open = false;
        } else if (some->open) {
            Newcomers::Standing now;
            now.yielding = rng() % 2;
            now.yieldingSince = newcomerAt(static_cast<int>(rng() % 20));  // times repeat: ties are broken alike
            now.answering = !now.yielding && rng() % 2;
            now.answeringSince = newcomerAt(static_cast<int>(rng() % 20));
            choice.file(addresses[some->address], some, some->filed, now);
        }
        for (size_t holds = 0; holds <= 4; ++holds) ASSERT_EQ(choice.choose(holds), walkNewcomers(clients, addresses, holds)) << step << " " << holds;
    }
}

// A connection that has cost the others since `second`; one whose request has waited since then.
Newcomers::Standing costingSince(int second) {
    Newcomers::Standing standing;
    standing.yielding = true;
    standing.yieldingSince = newcomerAt(second);
    return standing;
}
Newcomers::Standing answeringSince(int second) {
    Newcomers::Standing standing;
    standing.answering = true;
    standing.answeringSince = newcomerAt(second);
    return standing;
}

TEST(NewcomerChoiceTest, WhatCostsTheOthersGivesWayFirstAndANewcomerHoldingAsManyTakesNoPlace) {
    Newcomers choice;
    Newcomers::Address rich, poor;
    NewcomerClient answering, head, reply, other;
    for (Newcomers::Address* address : {&rich, &rich, &rich, &poor}) choice.opened(*address);
    choice.file(rich, &answering, answering.filed, answeringSince(1));
    EXPECT_EQ(choice.choose(0), &answering);  // none costs the others: the one waiting for its answer
    choice.file(rich, &head, head.filed, costingSince(5));
    choice.file(rich, &reply, reply.filed, costingSince(3));
    choice.file(poor, &other, other.filed, costingSince(0));
    EXPECT_EQ(choice.choose(0), &reply);  // of the richest address, the longest costing
    EXPECT_EQ(choice.choose(2), &reply);
    EXPECT_EQ(choice.choose(3), nullptr);  // a newcomer of an address holding as many
    choice.file(rich, &reply, reply.filed, {});
    EXPECT_EQ(choice.choose(0), &head);
    choice.file(rich, &head, head.filed, {});
    choice.file(rich, &answering, answering.filed, {});
    EXPECT_EQ(choice.choose(0), &other);  // the richest has none left that may give way
    EXPECT_EQ(choice.choose(1), nullptr);
}

}  // namespace
}  // namespace gw::test
