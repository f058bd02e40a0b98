#pragma once
// A list page with a fixed set of sections that the page builds once (buildTableSectionDescriptions,
// MUST), without any server load: the dashboard's menu pages.

#include "sdk/ui/tables/GWTableControllerHelper.h"

namespace gw {

class GWTableStaticControllerHelper : public GWTableControllerHelper {
public:
    using GWTableControllerHelper::GWTableControllerHelper;

    virtual Sections buildTableSectionDescriptions();  // MUST
    Ref<Object> getResourceFromSection(GWPaginatedSeries* page, int row) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
};

// A list page showing one server resource, fetched by its id through the page's service, as the rows
// the page describes for it (sections whose pages hold GWTableSectionCellDescription pairs).
class GWTableSingleControllerHelper : public GWTableControllerHelper {
public:
    using GWTableControllerHelper::GWTableControllerHelper;

    // The id of the resource to show; set by whoever opens the page, before it is shown.
    const std::string& resourceId() const { return mResourceId; }
    void setResourceId(std::string id) { mResourceId = std::move(id); }

    virtual Sections tableSectionDescriptionsForResource(Object* resource);  // MUST
    void doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) override;
    std::string getCellControllerNameFromSection(GWPaginatedSeries* page, int row) override;
    Ref<Object> getResourceFromSection(GWPaginatedSeries* page, int row) override;
    void onDataLoaded(GWPaginatedSeries* series, bool incremental) override;
    bool performSetter(const std::string& selector, const Value& value) override;

private:
    std::string mResourceId;
};

// One row of a single-resource page: the cell's short name and the object it shows.
class GWTableSectionCellDescription : public Object {
public:
    static Ref<GWTableSectionCellDescription> cellController(std::string controllerName, Ref<Object> resource);
    const std::string& controllerName() const { return mControllerName; }
    Object* resource() const { return mResource.get(); }

private:
    std::string mControllerName;
    Ref<Object> mResource;
};

}  // namespace gw
