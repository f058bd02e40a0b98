// Keyed binary streams from outside, read by both readers into a record with nested lists.
#include <cstdint>
#include <string>
#include <vector>

#include "sdk/kernel/GWBinaryMemorySource.h"
#include "sdk/kernel/GWBinarySdbmKeyedReader.h"

namespace {

// Runs the same bytes through two keyed readers, each with its own memory source, using one shared
// record layout. The record reads scalars, a blob and a list of numbers, then a list of items that
// each read themselves from the serializer on construction, with a list of tags inside. The values
// are neither checked nor compared, so only a fault or a hang in a reader shows.
struct Item : gw::GWSmartObject {
    explicit Item(gw::GWISerializer* s) { serialize(s); }
    void serialize(gw::GWISerializer* s) {
        s->io("id", id);
        s->io("name", name);
        s->serialize("tags", "tag", tags);
    }
    int id = 0;
    gw::GWNullableString name;
    std::vector<std::string> tags;
};

void readRecord(gw::GWISerializer& s) {
    (void)s.beginDecodeType();
    // Lives until the function returns, so all the fields below are read while it is open.
    gw::GWISerializer::Scope game(&s, "game");
    bool b = false;
    unsigned u = 0;
    long long ll = 0;
    double d = 0;
    float f = 0;
    gw::GWData blob;
    s.io("b", b);
    s.io("u", u);
    s.io("ll", ll);
    s.io("d", d);
    s.nviIo(s.createKey("f").get(), f);
    s.io("blob", blob);
    std::vector<unsigned> scores;
    s.serialize("scores", "score", scores);
    std::vector<gw::GWPointer<Item>> items;
    s.serialize("items", "item", items);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        gw::GWPointer<gw::GWBinarySdbmKeyedReader> reader(
            new gw::GWBinarySdbmKeyedReader(new gw::GWBinaryMemorySource(data, size)));
        readRecord(*reader);
    }
    {
        gw::GWPointer<gw::GWBinaryKeyedReader> reader(new gw::GWBinaryKeyedReader);
        // This reader is given its source after construction, so this has to precede the read.
        reader->initialize(new gw::GWBinaryMemorySource(data, size));
        readRecord(*reader);
    }
    return 0;
}
