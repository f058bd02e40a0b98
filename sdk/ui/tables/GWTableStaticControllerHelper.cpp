/*
 * Two kinds of list page fill mSections here. A static page builds its sections when its view
 * loads and does no fetching of its own. A single-resource page asks its service for the object
 * with mResourceId, and onDataLoaded then turns the first object of the series into sections. The
 * rows of such a section are GWTableSectionCellDescription pairs, from which the two getters read
 * the cell's name and the object it shows.
 */
#include "sdk/ui/tables/GWTableStaticControllerHelper.h"

namespace gw {

GWTableControllerHelper::Sections GWTableStaticControllerHelper::buildTableSectionDescriptions() {
    gwForgotToOverride(this, "buildTableSectionDescriptions");
}

Ref<Object> GWTableStaticControllerHelper::getResourceFromSection(GWPaginatedSeries*, int) { return nullptr; }

void GWTableStaticControllerHelper::viewDidLoad() {
    GWTableControllerHelper::viewDidLoad();
    mSections = buildTableSectionDescriptions();
}

void GWTableStaticControllerHelper::viewWillAppear(bool animated) {
    GWTableControllerHelper::viewWillAppear(animated);
    // viewWillAppear can run many times for one page, so the header is made only while the table
    // has none.
    if (!tableView()->tableHeaderView()) _createAndDisplayTableHeader();
}

GWTableControllerHelper::Sections GWTableSingleControllerHelper::tableSectionDescriptionsForResource(Object*) {
    gwForgotToOverride(this, "tableSectionDescriptionsForResource:");
}

void GWTableSingleControllerHelper::doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) {
    // Without a service no request starts, and this method itself calls neither delegate;
    // `failure` is handed to indexedService as well.
    if (GWService* service = indexedService(failure)) service->getShowWithId(mResourceId, success, failure);
}

std::string GWTableSingleControllerHelper::getCellControllerNameFromSection(GWPaginatedSeries* page, int row) {
    // A null page, or an entry that is not a cell description, gives an empty name here and a null
    // resource in getResourceFromSection.
    auto* d = page ? dynamic_cast<GWTableSectionCellDescription*>(page->objectAtIndex(size_t(row)).get()) : nullptr;
    return d ? d->controllerName() : std::string();
}

Ref<Object> GWTableSingleControllerHelper::getResourceFromSection(GWPaginatedSeries* page, int row) {
    auto* d = page ? dynamic_cast<GWTableSectionCellDescription*>(page->objectAtIndex(size_t(row)).get()) : nullptr;
    return d ? Ref<Object>(d->resource()) : nullptr;
}

void GWTableSingleControllerHelper::onDataLoaded(GWPaginatedSeries* series, bool) {
    // Dropping the old sections first means a null or empty series leaves the table empty instead
    // of showing the previous resource's rows.
    mSections.reset();
    if (series && series->count() > 0) mSections = tableSectionDescriptionsForResource(series->objectAtIndex(0).get());
    reloadTableData();
}

bool GWTableSingleControllerHelper::performSetter(const std::string& selector, const Value& value) {
    // A value that is not a string is refused, not converted, and false tells the caller that
    // nothing was set.
    if (selector != "setResourceId" || !value.isString()) return false;
    setResourceId(value.asString());
    return true;
}

Ref<GWTableSectionCellDescription> GWTableSectionCellDescription::cellController(std::string controllerName,
                                                                                 Ref<Object> resource) {
    auto d = make<GWTableSectionCellDescription>();
    d->mControllerName = std::move(controllerName);
    d->mResource = std::move(resource);
    return d;
}

}  // namespace gw
