/*
 * Builds and edits the object list of a series, keeping it free of nulls on every path that fills
 * it, so count() and the indexes cover real objects only.
 */
#include "sdk/core/GWPaginatedSeries.h"

namespace gw {

GWPaginatedSeries::GWPaginatedSeries() { mObjects.reserve(8); }

Ref<GWPaginatedSeries> GWPaginatedSeries::paginatedSeries() { return make<GWPaginatedSeries>(); }

Ref<GWPaginatedSeries> GWPaginatedSeries::paginatedSeriesWithObject(const Ref<Object>& object) {
    auto series = paginatedSeries();
    series->addObject(object);
    return series;
}

Ref<GWPaginatedSeries> GWPaginatedSeries::paginatedSeriesFromArray(ObjectList objects) {
    auto series = paginatedSeries();
    // Nulls are dropped and the order kept: A, null, B becomes A, B with a count of 2.
    std::erase(objects, Ref<Object>());
    series->mObjects = std::move(objects);
    return series;
}

Ref<GWPaginatedSeries> GWPaginatedSeries::paginatedSeriesFromSeries(const GWPaginatedSeries* source) {
    auto series = paginatedSeries();
    if (!source) return series;
    series->mObjects = source->mObjects;
    // The header is cloned so that later changes to one series' header do not show in the other.
    series->mHeader = GWPaginatedSeriesHeader::paginationHeaderClonedFrom(source->mHeader.get());
    return series;
}

Ref<Object> GWPaginatedSeries::objectAtIndex(size_t index) const {
    return index < mObjects.size() ? mObjects[index] : Ref<Object>();
}

void GWPaginatedSeries::addObject(const Ref<Object>& object) {
    if (object) mObjects.push_back(object);
}

void GWPaginatedSeries::prependObject(const Ref<Object>& object) {
    // Each call goes in front of the last, so prepending A and then B leaves B first.
    if (object) mObjects.insert(mObjects.begin(), object);
}

void GWPaginatedSeries::setObjects(ObjectList objects) {
    mHeader.reset();
    std::erase(objects, Ref<Object>());
    mObjects = std::move(objects);
}

}  // namespace gw
