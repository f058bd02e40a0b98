/*
 * Checks the kernel's object model: how SDBM name hashes are computed and ordered, how intrusive
 * and platform pointers count their holders, and how type records link to their parents. The
 * pointer tests read the reference count after each step and let a caller-owned counter show when
 * the object dies. The type tests look records up by name or hash in one shared repository, which
 * a record joins as it is constructed. A record made inside a test stays there afterwards, so it
 * needs static storage.
 */
#include <gtest/gtest.h>

#include "sdk/kernel/GWBinaryFileSink.h"
#include "sdk/kernel/GWBinaryFileSource.h"
#include "sdk/kernel/GWBinarySdbmKeyedReader.h"
#include "sdk/kernel/GWBinarySdbmKeyedWriter.h"
#include "sdk/kernel/GWBlobDownloadObserver.h"
#include "sdk/kernel/GWDictionaryWriter.h"
#include "sdk/kernel/GWHttpNestedQueryStringWriter.h"
#include "sdk/kernel/GWHttpService.h"
#include "sdk/kernel/GWHttpServiceRequestContainer.h"
#include "sdk/kernel/GWInputSerializer.h"
#include "sdk/kernel/GWOutputSerializer.h"
#include "sdk/kernel/GWPointer.h"
#include "sdk/kernel/GWRTTIRepository.h"
#include "sdk/kernel/GWRetainedPtr.h"
#include "sdk/kernel/GWSdbmHashedString.h"
#include "sdk/kernel/GWSdbmSerializerKey.h"

namespace gw {
namespace {

// Counts deletions so a test sees the deleting destructor run exactly once.
struct Counted : GWSmartObject {
    explicit Counted(int* deleted) : deleted(deleted) {}
    // The destructor is virtual, so a delete through a GWSmartObject holder still reaches this
    // increment. The counter is only borrowed and must outlive the object.
    ~Counted() override { ++*deleted; }
    int* deleted;
};

TEST(GWSdbmHashedString, KnownValues) {
    struct Case {
        const char* text;
        uint32_t hash;
    } cases[] = {
        {nullptr, 0},
        {"", 0},
        {"a", 97},
        {"ab", 6363201},
        {"root", 0xEF20C9C2},
        {"score", 0xB86C3CB2},
    };
    // Each character turns the hash h into h * 65599 + c, in 32 bits. "a" gives 97, and "ab" gives
    // 97 * 65599 + 98 = 6363201. Null and empty text both leave the starting value 0; the
    // string_view overload is tried only with real text, because building a view from null is
    // undefined.
    for (const auto& c : cases) {
        EXPECT_EQ(GWSdbmHashedString(c.text).getHash(), c.hash) << (c.text ? c.text : "(null)");
        if (c.text) {
            EXPECT_EQ(GWSdbmHashedString::Hash(std::string_view(c.text)), c.hash);
        }
    }
    // Order is unsigned: a hash with the top bit set sorts after a small one.
    EXPECT_TRUE(GWSdbmHashedString("a") < GWSdbmHashedString("root"));
    // FromHash takes the number as a finished hash, so a key can be compared when its text is not
    // at hand.
    EXPECT_TRUE(GWSdbmHashedString("ab") == GWSdbmHashedString::FromHash(6363201));
}

TEST(GWPointer, CountsHoldersAndDeletesOnce) {
    int deleted = 0;
    auto* object = new Counted(&deleted);
    // A new object starts at zero holders rather than one, so the first GWPointer brings it to 1
    // and the last one to let go deletes it.
    EXPECT_EQ(object->GetRefCount(), 0u);
    {
        GWPointer<Counted> a(object);
        GWPointer<Counted> b = a;
        EXPECT_EQ(object->GetRefCount(), 2u);
        GWPointer<Counted>& same = a;
        // These three assignments put back the pointer already held, so each retain must be
        // matched by one release and the count stays at 2.
        a = same;     // self-assignment
        b = object;   // another holder of the same object
        b.reset(object);
        EXPECT_EQ(object->GetRefCount(), 2u);
        GWPointer<GWSmartObject> base = a;  // upcast shares the count
        EXPECT_EQ(object->GetRefCount(), 3u);
        // A move hands over the hold without touching the count: a becomes empty, and b, base and
        // moved make up the 3.
        GWPointer<Counted> moved = std::move(a);
        EXPECT_FALSE(a);
        EXPECT_EQ(object->GetRefCount(), 3u);
    }
    // The three remaining holders went at the end of the block, and only the last release may
    // delete.
    EXPECT_EQ(deleted, 1);

    // Letting the old object go may not take the new one with it.
    int deletedOuter = 0, deletedInner = 0;
    struct Owner : Counted {
        using Counted::Counted;
        GWPointer<GWSmartObject> child;
    };
    GWPointer<Owner> owner(new Owner(&deletedOuter));
    auto* child = new Counted(&deletedInner);
    owner->child = child;
    GWPointer<GWSmartObject> holder(owner.get());
    owner.reset();
    // The new object must be retained before the old one is released. Here child goes from 1 to 2,
    // the owner then dies and drops its own hold, and child ends at 1. Releasing first would
    // destroy child along with the owner before holder could take it.
    holder = child;  // the old object (the owner) holds the new one
    EXPECT_EQ(deletedOuter, 1);
    EXPECT_EQ(deletedInner, 0);
    EXPECT_EQ(child->GetRefCount(), 1u);
}

TEST(GWPointer, UnheldObjectIsNotDeletedByRelease) {
    int deleted = 0;
    // The count is 0 here, so Release has no hold to give back and must not delete: this object
    // lives on the stack. The check runs before the scope ends, when the ordinary destructor does
    // raise the counter.
    Counted onStack(&deleted);
    onStack.Release();
    EXPECT_EQ(deleted, 0);
}

TEST(GWRetainedPtr, RetainsAndReleasesPlatformObjects) {
    // Unlike a GWSmartObject, a platform object comes out of make already owned once, so the first
    // GWRetainedPtr brings the count to 2.
    Ref<Object> object = make<Object>();
    {
        GWRetainedPtr<Object> held(object.get());
        EXPECT_EQ(object->retainCount(), 2);
        held = object.get();
        held.reset(object.get());
        EXPECT_EQ(object->retainCount(), 2);
        GWRetainedPtr<Object> copy = held;
        EXPECT_EQ(object->retainCount(), 3);
        copy = nullptr;
        EXPECT_EQ(object->retainCount(), 2);
    }
    EXPECT_EQ(object->retainCount(), 1);
}

TEST(GWRTTI, ParentChainAndKindTests) {
    auto& repo = GWRTTIRepository::Instance();
    // The chain from a writer base to the root, found by name through the repository.
    const GWRTTI* type = repo.FindType("GWOutputSerializer");
    // The assertion stops the test on a failed lookup, since type is dereferenced below.
    ASSERT_EQ(type, &GWOutputSerializer::s_RTTI);
    std::vector<std::string> chain;
    for (const GWRTTI* r = type; r; r = r->getParent()) chain.push_back(r->getName());
    EXPECT_EQ(chain, (std::vector<std::string>{"GWOutputSerializer", "GWISerializer", "GWSmartObject"}));
    EXPECT_EQ(type->getHash(), GWSdbmHashedString("GWOutputSerializer"));
    EXPECT_EQ(type->getFactory(), nullptr);

    EXPECT_TRUE(GWOutputSerializer::s_RTTI.isKindOf(&GWSmartObject::s_RTTI));
    EXPECT_FALSE(GWOutputSerializer::s_RTTI.isKindOf(&GWInputSerializer::s_RTTI));
    // The test walks upwards only: a parent is not a kind of its child, just as siblings are not
    // kinds of each other.
    EXPECT_FALSE(GWSmartObject::s_RTTI.isKindOf(&GWISerializer::s_RTTI));

    // A class without a record of its own answers its parent's.
    GWSdbmSerializerKey key("root");
    EXPECT_EQ(key.GetRTTI(), &GWSmartObject::s_RTTI);
    EXPECT_TRUE(GWIsKindOf<GWSmartObject>(&key));
    EXPECT_FALSE(GWIsKindOf<GWISerializer>(&key));
    // A null object is a kind of nothing, not even of the root, so callers may test a pointer
    // before checking it.
    EXPECT_FALSE(GWIsKindOf<GWSmartObject>(nullptr));
}

TEST(GWRTTI, TheKernelRegistersItsRecordsWithTheirParents) {
    // (The XML reader's record, under the input serializer's, lives in the XML library.)
    struct Record {
        const GWRTTI* record;
        const char* name;
        const GWRTTI* parent;
    } records[] = {
        {&GWSmartObject::s_RTTI, "GWSmartObject", nullptr},
        {&GWISerializer::s_RTTI, "GWISerializer", &GWSmartObject::s_RTTI},
        {&GWOutputSerializer::s_RTTI, "GWOutputSerializer", &GWISerializer::s_RTTI},
        {&GWInputSerializer::s_RTTI, "GWInputSerializer", &GWISerializer::s_RTTI},
        {&GWBinaryKeyedWriter::s_RTTI, "GWBinaryKeyedWriter", &GWOutputSerializer::s_RTTI},
        {&GWBinarySdbmKeyedWriter::s_RTTI, "GWBinarySdbmKeyedWriter", &GWBinaryKeyedWriter::s_RTTI},
        {&GWBinaryKeyedReader::s_RTTI, "GWBinaryKeyedReader", &GWInputSerializer::s_RTTI},
        {&GWBinarySdbmKeyedReader::s_RTTI, "GWBinarySdbmKeyedReader", &GWBinaryKeyedReader::s_RTTI},
        {&GWDictionaryWriter::s_RTTI, "GWDictionaryWriter", &GWOutputSerializer::s_RTTI},
        {&GWHttpNestedQueryStringWriter::s_RTTI, "GWHttpNestedQueryStringWriter", &GWOutputSerializer::s_RTTI},
        {&GWBinarySink::s_RTTI, "GWBinarySink", &GWSmartObject::s_RTTI},
        {&GWBinaryMemorySink::s_RTTI, "GWBinaryMemorySink", &GWBinarySink::s_RTTI},
        {&GWBinaryFileSink::s_RTTI, "GWBinaryFileSink", &GWBinaryMemorySink::s_RTTI},
        {&GWBinarySource::s_RTTI, "GWBinarySource", &GWSmartObject::s_RTTI},
        {&GWBinaryMemorySource::s_RTTI, "GWBinaryMemorySource", &GWBinarySource::s_RTTI},
        {&GWBinaryFileSource::s_RTTI, "GWBinaryFileSource", &GWBinaryMemorySource::s_RTTI},
    };
    auto& repo = GWRTTIRepository::Instance();
    for (const auto& [record, name, parent] : records) {
        SCOPED_TRACE(name);
        EXPECT_EQ(repo.FindType(name), record);
        EXPECT_STREQ(record->getName(), name);
        EXPECT_EQ(record->getParent(), parent);
    }
    // The HTTP service and its observers and containers are plain kernel objects: they answer the
    // base record and register none of their own.
    for (const char* name : {"GWHttpService", "GWHttpServiceObserver", "GWHttpServiceRequestContainer", "GWBlobDownloadObserver"}) {
        EXPECT_EQ(repo.FindType(name), nullptr) << name;
    }
    GWPointer<GWHttpService> service(new GWHttpService("http://127.0.0.1:1/", false));
    GWPointer<GWBlobDownloadObserver> observer(new GWBlobDownloadObserver(GWDelegate(), GWDelegate(), false));
    GWPointer<GWHttpServiceRequestContainer> container(new GWHttpServiceRequestContainer(nullptr, nullptr, observer.get()));
    // The casts give the list one element type; three different pointer types would not deduce.
    for (const GWSmartObject* object : {static_cast<const GWSmartObject*>(service.get()),
                                        static_cast<const GWSmartObject*>(observer.get()),
                                        static_cast<const GWSmartObject*>(container.get())}) {
        EXPECT_EQ(object->GetRTTI(), &GWSmartObject::s_RTTI);
    }
}

TEST(GWRTTI, FirstRecordKeepsACollidingHash) {
    // Two different names with one SDBM hash: the record registered first keeps the slot.
    ASSERT_EQ(GWSdbmHashedString("GWwdMBfQVV"), GWSdbmHashedString("GWynxMw"));
    // The repository hands back the record's own address, so both records are static. Their order
    // matters too: first must be constructed before second to take the slot.
    static const GWRTTI first("GWwdMBfQVV", &GWSmartObject::s_RTTI, nullptr);
    static const GWRTTI second("GWynxMw", &GWSmartObject::s_RTTI, nullptr);
    EXPECT_EQ(GWRTTIRepository::Instance().FindType(GWSdbmHashedString("GWynxMw")), &first);
    // Losing the slot only affects lookup. The parent link lives in the record itself, so kind
    // tests still work for second.
    EXPECT_TRUE(second.isKindOf(&GWSmartObject::s_RTTI));
}

}  // namespace
}  // namespace gw
