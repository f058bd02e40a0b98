#pragma once
// Makes the view layer's classes, the dashboard framework's own pages, cells and widgets, and the
// SDK's banners (GWLayoutBanner.h) known to the class registry, so that layouts and the controller
// loader can create them by name. Runs once; safe to call again.

#include "platform/foundation/ClassRegistry.h"

namespace gw {

void registerDashboardClasses();

// Registers class T under `name` (made with its default constructor).
template <typename T>
void registerDashboardClass(const char* name) {
    ClassRegistry::registerClass(name, [] { return Ref<Object>(make<T>()); });
}

}  // namespace gw
