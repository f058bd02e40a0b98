/*
 * Gives the reader and writer tests two resource classes whose data maps serve both directions: a
 * setter stores a parsed value, a getter supplies the value to write. Each map is built on first
 * use and then shared by all instances of its class. registerFixtures puts both classes in
 * ClassRegistry under the strings that fixtureNameMap ties to element names, so a reader given
 * that map can go from an element to a new object.
 */
#pragma once
// Resource classes shaped like the SDK's own, for the reader and writer tests: a player with fields
// of every type, a nested single resource and a nested list, and a score. The player's "secret" is
// read but has no getter, so it is never written.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/Value.h"
#include "sdk/core/GWResource.h"
#include "sdk/core/GWResourceDataMap.h"
#include "sdk/core/GWResourceNameMap.h"

namespace gw::testing {

class FixtureScore : public GWResource {
public:
    std::string getResourceName() const override { return "score"; }
    GWPointer<GWResourceDataMap> getDataMap() const override {
        static GWPointer<GWResourceDataMap> map = [] {
            GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
            m->addField("value", &FixtureScore::setValue, &FixtureScore::value);
            return m;
        }();
        return map;
    }
    int64_t value() const { return mValue; }
    void setValue(int64_t v) { mValue = v; }

private:
    int64_t mValue = 0;
};

class FixturePlayer : public GWResource {
public:
    std::string getResourceName() const override { return "player"; }
    GWPointer<GWResourceDataMap> getDataMap() const override {
        static GWPointer<GWResourceDataMap> map = [] {
            GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
            // The writer emits fields in the order they are added here, so moving a line changes
            // the exact text the writer tests expect.
            m->addField("name", &FixturePlayer::setName, &FixturePlayer::name);
            m->addField("level", &FixturePlayer::setLevel, &FixturePlayer::level);
            m->addField("coins", &FixturePlayer::setCoins, &FixturePlayer::coins);
            m->addField("online", &FixturePlayer::setOnline, &FixturePlayer::online);
            m->addField("rating", &FixturePlayer::setRating, &FixturePlayer::rating);
            m->addField("joined_at", &FixturePlayer::setJoined, &FixturePlayer::joined);
            m->addField("secret", &FixturePlayer::setSecret);
            // The lambdas receive the base type, so the static_cast relies on this map being used
            // with a FixturePlayer only. The element name "best" is not in the name map, which is
            // why the class is named here. A null best is left out when writing.
            m->addNestedResourceField(
                "best",
                [](GWResource& r, const auto& v) { static_cast<FixturePlayer&>(r).best = v.resource; },
                [](const GWResource& r) {
                    GWResourceDataMap::FieldValue v;
                    v.resource = static_cast<const FixturePlayer&>(r).best;
                    return v;
                },
                "FixtureScore");
            // No class is named because the list may mix classes: each child is resolved by its
            // own element name, such as player or score.
            m->addNestedResourceArrayField(
                "friends", [](GWResource& r, const auto& v) { static_cast<FixturePlayer&>(r).friends = v.list; },
                [](const GWResource& r) {
                    GWResourceDataMap::FieldValue v;
                    v.list = static_cast<const FixturePlayer&>(r).friends;
                    return v;
                });
            return m;
        }();
        return map;
    }

    const std::string& name() const { return mName; }
    void setName(const std::string& v) { mName = v; }
    int32_t level() const { return mLevel; }
    void setLevel(int32_t v) { mLevel = v; }
    uint64_t coins() const { return mCoins; }
    void setCoins(uint64_t v) { mCoins = v; }
    bool online() const { return mOnline; }
    void setOnline(bool v) { mOnline = v; }
    double rating() const { return mRating; }
    void setRating(double v) { mRating = v; }
    Date joined() const { return mJoined; }
    void setJoined(Date v) { mJoined = v; }
    void setSecret(const std::string& v) { secret = v; }

    std::string secret;
    Ref<GWResource> best;
    // The references are strong, so a player put in its own list stays alive until the list is
    // cleared.
    std::vector<Ref<Object>> friends;

private:
    std::string mName;
    int32_t mLevel = 0;
    uint64_t mCoins = 0;
    bool mOnline = false;
    double mRating = 0;
    Date mJoined;
};

inline void registerFixtures() {
    // The static's initialiser runs on the first call only, so tests may call this repeatedly
    // without registering a class twice.
    static const bool once = [] {
        // These strings must equal the class names used in fixtureNameMap and in the "best" field.
        ClassRegistry::registerClass("FixtureScore", [] { return Ref<Object>(make<FixtureScore>()); });
        ClassRegistry::registerClass("FixturePlayer", [] { return Ref<Object>(make<FixturePlayer>()); });
        return true;
    }();
    (void)once;
}

// The map a service serving players and scores would hold.
inline GWPointer<GWResourceNameMap> fixtureNameMap() {
    registerFixtures();
    GWPointer<GWResourceNameMap> map(new GWResourceNameMap);
    map->addResource("player", "FixturePlayer");
    map->addResource("score", "FixtureScore");
    return map;
}

}  // namespace gw::testing
