#include "sdk/core/GWTableSectionDescription.h"

#include "sdk/core/GWResource.h"

namespace gw {
namespace {

uint64_t idOf(const Ref<Object>& object) {
    auto* resource = dynamic_cast<const GWResource*>(object.get());
    return resource ? resource->numericResourceId() : 0;
}

}  // namespace

Ref<GWTableSectionDescription> GWTableSectionDescription::sectionWithTitle(std::optional<std::string> title,
                                                                           Ref<GWPaginatedSeries> page) {
    auto section = make<GWTableSectionDescription>();
    section->setTitle(std::move(title));
    section->setPage(std::move(page));
    return section;
}

void GWTableSectionDescription::setPage(Ref<GWPaginatedSeries> page) {
    mPage = std::move(page);
    mExpandedViews.assign(mPage ? mPage->count() : 0, false);
}

GWPaginatedSeries::ObjectList GWTableSectionDescription::arrayWithoutDuplicates(const GWTableSectionDescription* other,
                                                                                bool sortedDescending) const {
    GWPaginatedSeries::ObjectList selected;
    if (!other || !other->mPage) return selected;
    selected.reserve(other->mPage->count());
    std::vector<uint64_t> existing;
    if (mPage) {
        existing.reserve(mPage->count());
        for (const Ref<Object>& object : *mPage) existing.push_back(idOf(object));
    }
    for (const Ref<Object>& candidate : *other->mPage) {
        uint64_t id = idOf(candidate);
        if (id != 0) {
            for (uint64_t present : existing) {
                if (sortedDescending && id > present) break;
                if (id == present) return selected;
            }
        }
        selected.push_back(candidate);
    }
    return selected;
}

size_t GWTableSectionDescription::addContentsOfSectionWhereUnique(const GWTableSectionDescription* other,
                                                                  bool sortedDescending, bool prepend) {
    if (!other || !other->mPage) return 0;
    if (!mPage) {
        setPage(other->mPage);
        return mPage->count();
    }
    GWPaginatedSeries::ObjectList candidates = arrayWithoutDuplicates(other, sortedDescending);
    if (candidates.empty()) return 0;
    size_t added = candidates.size();
    if (prepend) {
        candidates.insert(candidates.end(), mPage->objects().begin(), mPage->objects().end());
        mPage->setObjects(std::move(candidates));
        mExpandedViews.insert(mExpandedViews.begin(), added, false);
    } else {
        for (Ref<Object>& object : candidates) mPage->addObject(object);
        mExpandedViews.insert(mExpandedViews.end(), added, false);
    }
    mPage->setHeader(other->mPage->header());
    return added;
}

}  // namespace gw
