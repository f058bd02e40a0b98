// A finished request's body of arbitrary bytes taken the whole way a service and the poller take it:
// the well-formedness check, the reading into typed resources (each text read as its field reads it),
// the status, then the poller's new-since accounting. Nothing may fault, leak or loop.

#include <cstdint>
#include <string>

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/Log.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/GWResource.h"
#include "sdk/core/GWResourceDataMap.h"
#include "sdk/core/GWResourceNameMap.h"
#include "sdk/core/requests/GWPollerResourceType.h"
#include "sdk/core/requests/GWService.h"
#include "sdk/kernel/OAuthAPIRequestLoader.h"

namespace {

using namespace gw;

// A message with fields of the typed kinds a reply can get wrong, and a nested sender of its own kind.
class FuzzMessage : public GWResource {
public:
    std::string getResourceName() const override { return "chat_message"; }
    GWPointer<GWResourceDataMap> getDataMap() const override {
        static GWPointer<GWResourceDataMap> map = [] {
            GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
            m->addField("body", &FuzzMessage::setBody, &FuzzMessage::body);
            m->addField("room_id", &FuzzMessage::setRoom, &FuzzMessage::room);
            m->addField("unread", &FuzzMessage::setUnread, &FuzzMessage::unread);
            m->addField("rating", &FuzzMessage::setRating, &FuzzMessage::rating);
            m->addField("sent_at", &FuzzMessage::setSent, &FuzzMessage::sent);
            m->addNestedResourceField(
                "reply_to", [](GWResource& r, const auto& v) { static_cast<FuzzMessage&>(r).replyTo = v.resource; }, "FuzzMessage");
            return m;
        }();
        return map;
    }
    const std::string& body() const { return mBody; }
    void setBody(const std::string& v) { mBody = v; }
    int64_t room() const { return mRoom; }
    void setRoom(int64_t v) { mRoom = v; }
    bool unread() const { return mUnread; }
    void setUnread(bool v) { mUnread = v; }
    double rating() const { return mRating; }
    void setRating(double v) { mRating = v; }
    Date sent() const { return mSent; }
    void setSent(Date v) { mSent = v; }
    Ref<GWResource> replyTo;

private:
    std::string mBody;
    int64_t mRoom = 0;
    bool mUnread = false;
    double mRating = 0;
    Date mSent;
};

const ClassRegistrar<FuzzMessage> kMessage("FuzzMessage");

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        setLogSink([](std::string_view) {});
        GWResource::setServerNotificationHandler("FuzzMessage", [](const Ref<GWResource>&) {});
        return true;
    }();
    (void)quiet;
    static GWPointer<GWResourceNameMap> map = [] {
        GWPointer<GWResourceNameMap> m(new GWResourceNameMap);
        m->addResource("chat_message", "FuzzMessage");
        return m;
    }();

    Ref<OAuthAPIRequestLoader> loader = OAuthAPIRequestLoader::withURL(*URL::parse("http://127.0.0.1/"));
    loader->forceSetData(std::vector<uint8_t>(data, data + size));
    Ref<GWPaginatedSeries> series = GWService::seriesFromReply(*loader, map.get(), "fuzz");
    if (!series) return 0;
    if (series->httpResponseStatusCode() != -1) __builtin_trap();  // no reply header here

    auto type = make<GWPollerResourceType>("chat_message", "FuzzMessageDiscovered");
    for (const Ref<Object>& object : series->objects())
        if (auto* message = dynamic_cast<FuzzMessage*>(object.get())) type->addResource(Ref<GWResource>(message));
    if (type->lastSeenId() < 0) __builtin_trap();
    return 0;
}
