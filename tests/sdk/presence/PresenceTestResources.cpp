/*
 * Supplies the code behind the presence test resources and the suite's broker. Each resource's
 * data map pairs an element name with the setter that takes its value, and the registrars enter
 * both classes by name. The broker runs an external script to start and stop, and learns its
 * settings from the file read back in between.
 */
#include "PresenceTestResources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/foundation/ClassRegistry.h"

namespace gw::test {
namespace {

ClassRegistrar<PresenceTestPlayer> playerRegistrar("PresenceTestPlayer");
ClassRegistrar<PresenceTestPost> postRegistrar("PresenceTestPost");

}  // namespace

GWPointer<GWResourceDataMap> PresenceTestPlayer::getDataMap() const {
    // Built on the first call and shared by all players afterwards, so it holds setters and no
    // player's values.
    static GWPointer<GWResourceDataMap> map = [] {
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        m->addField("name", &PresenceTestPlayer::setName);
        m->addField("online", &PresenceTestPlayer::setOnline);
        return m;
    }();
    return map;
}

GWPointer<GWResourceDataMap> PresenceTestPost::getDataMap() const {
    static GWPointer<GWResourceDataMap> map = [] {
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        m->addField("author", &PresenceTestPost::setAuthor);
        return m;
    }();
    return map;
}

std::map<std::string, std::string> readBrokerEnv(const std::string& dir) {
    std::map<std::string, std::string> values;
    std::ifstream in(dir + "/broker.env");
    for (std::string line; std::getline(in, line);) {
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string value = line.substr(eq + 1);
        // 'a=b' in quotes becomes a=b; a lone quote is kept, since it can't be both ends.
        if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'') value = value.substr(1, value.size() - 2);
        values[line.substr(0, eq)] = value;
    }
    return values;
}

SuiteBroker::SuiteBroker(std::string script, const std::string& playersUrl)
    : script_(std::move(script)), dir_(std::make_unique<TempDir>()), brokerDir_((dir_->path() / "broker").string()) {
    const std::string command = script_ + " start '" + brokerDir_ + "' '" + playersUrl + "'";
    // Only exit status 0 counts as started, but broker.env is read either way, so a reason for
    // failing still reaches env.
    started_ = std::system(command.c_str()) == 0;
    env = readBrokerEnv(brokerDir_);
}

SuiteBroker::~SuiteBroker() {
    // The stop runs in the destructor's body, before dir_ is destroyed.
    const std::string command = script_ + " stop '" + brokerDir_ + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

}  // namespace gw::test
