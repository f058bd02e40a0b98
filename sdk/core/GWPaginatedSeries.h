#pragma once
// What every server call of the SDK hands its success delegate: one page of objects (resources, or
// table sections for a sectioned reply) with the reply's pagination header, its table meta data and
// its HTTP status. Services also build series from local data. Main thread only; iterating a series
// while changing it is not allowed.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/foundation/Object.h"
#include "sdk/core/GWPaginatedSeriesHeader.h"

namespace gw {

class GWPaginatedSeries : public Object {
public:
    using ObjectList = std::vector<Ref<Object>>;

    // An empty series: no header, no table meta data, status -1.
    static Ref<GWPaginatedSeries> paginatedSeries();
    // A series holding `object` (retained; null gives an empty series).
    static Ref<GWPaginatedSeries> paginatedSeriesWithObject(const Ref<Object>& object);
    // A series holding `objects` in order; no header.
    static Ref<GWPaginatedSeries> paginatedSeriesFromArray(ObjectList objects);
    // A new series sharing `series`'s objects (not copies of them) in a list of its own, with a copy of
    // its header. Table meta data and status are not carried over. Null gives an empty series.
    static Ref<GWPaginatedSeries> paginatedSeriesFromSeries(const GWPaginatedSeries* series);

    GWPaginatedSeries();

    const ObjectList& objects() const { return mObjects; }
    size_t count() const { return mObjects.size(); }
    // The object at `index`; null when `index` is not below count().
    Ref<Object> objectAtIndex(size_t index) const;
    // The series' one object when it holds exactly one and that is a T; null otherwise (a reply that
    // names one new resource: a started conversation, a joined room).
    template <typename T>
    T* onlyObjectOf() const {
        return mObjects.size() == 1 ? dynamic_cast<T*>(mObjects.front().get()) : nullptr;
    }
    // The first object when it is a T; null otherwise (a reply that leads with the resource asked for).
    template <typename T>
    T* firstObjectOf() const {
        return mObjects.empty() ? nullptr : dynamic_cast<T*>(mObjects.front().get());
    }
    // The objects that are a T, in order (a reply mixing resource classes).
    template <typename T>
    std::vector<Ref<T>> objectsOf() const {
        std::vector<Ref<T>> found;
        for (const Ref<Object>& o : mObjects)
            if (auto* t = dynamic_cast<T*>(o.get())) found.emplace_back(t);
        return found;
    }
    // Appends `object` (retained); null is ignored.
    void addObject(const Ref<Object>& object);
    // Inserts `object` (retained) at the front; null is ignored.
    void prependObject(const Ref<Object>& object);
    // Holds `objects` instead and drops the header: the numbers no longer describe the list.
    void setObjects(ObjectList objects);

    // The pagination header (retained); null when the reply had none.
    const Ref<GWPaginatedSeriesHeader>& header() const { return mHeader; }
    void setHeader(Ref<GWPaginatedSeriesHeader> header) { mHeader = std::move(header); }

    // The reply's "table_meta_data" resources; nullopt when the reply had none.
    const std::optional<ObjectList>& tableMetaDataObjects() const { return mTableMetaDataObjects; }
    void setTableMetaDataObjects(std::optional<ObjectList> objects) { mTableMetaDataObjects = std::move(objects); }

    // The reply's HTTP status; -1 when the series did not come from an HTTP reply.
    int32_t httpResponseStatusCode() const { return mHttpResponseStatusCode; }
    void setHttpResponseStatusCode(int32_t code) { mHttpResponseStatusCode = code; }

    ObjectList::const_iterator begin() const { return mObjects.begin(); }
    ObjectList::const_iterator end() const { return mObjects.end(); }

private:
    std::optional<ObjectList> mTableMetaDataObjects;  // retained objects
    ObjectList mObjects;                              // retained objects, in reply order
    Ref<GWPaginatedSeriesHeader> mHeader;             // retained; may be null
    int32_t mHttpResponseStatusCode = -1;
};

}  // namespace gw
