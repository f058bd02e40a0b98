// A server reply of arbitrary bytes read into resources, written back as XML, read again and
// written again. Nothing may fault, leak or loop, and the second text must equal the first: what
// the writer stores, the reader takes back whole.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/foundation/Log.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/GWResource.h"
#include "sdk/core/GWTableSectionDescription.h"
#include "sdk/kernel/xml/GWXmlDocument.h"
#include "tests/sdk/core/ResourceFixtures.h"

namespace {

using namespace gw;

// The resources of a reply, sections flattened, in order.
GWPaginatedSeries::ObjectList resourcesOf(const Ref<GWPaginatedSeries>& series) {
    GWPaginatedSeries::ObjectList out;
    for (const Ref<Object>& object : *series) {
        if (auto* section = dynamic_cast<GWTableSectionDescription*>(object.get())) {
            if (section->page()) out.insert(out.end(), section->page()->begin(), section->page()->end());
        } else {
            out.push_back(object);
        }
    }
    return out;
}

std::string readAndWrite(const uint8_t* data, size_t size, const GWResourceNameMap* map) {
    Ref<GWXmlDocument> doc = GWXmlDocument::xmlDocumentWithData(data, size);
    return GWResource::resourcesToXml(resourcesOf(GWResource::resourcesFromXml(doc.get(), map)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const GWPointer<GWResourceNameMap> map = [] {
        setLogSink([](std::string_view) {});
        GWResource::setServerNotificationHandler("FixtureScore", [](const Ref<GWResource>&) {});
        return gw::testing::fixtureNameMap();
    }();

    const std::string first = readAndWrite(data, size, map.get());
    const std::string second =
        readAndWrite(reinterpret_cast<const uint8_t*>(first.data()), first.size(), map.get());
    if (second != first) abort();
    return 0;
}
