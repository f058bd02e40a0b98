#include "PresenceTestResources.h"

#include <fstream>

#include "platform/foundation/ClassRegistry.h"

namespace gw::test {
namespace {

ClassRegistrar<PresenceTestPlayer> playerRegistrar("PresenceTestPlayer");
ClassRegistrar<PresenceTestPost> postRegistrar("PresenceTestPost");

}  // namespace

GWPointer<GWResourceDataMap> PresenceTestPlayer::getDataMap() const {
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
        if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'') value = value.substr(1, value.size() - 2);
        values[line.substr(0, eq)] = value;
    }
    return values;
}

}  // namespace gw::test
