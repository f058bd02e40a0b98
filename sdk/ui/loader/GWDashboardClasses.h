#pragma once
// Makes the view layer's classes and the dashboard framework's own pages, cells and widgets known to
// the class registry, so that layouts and the controller loader can create them by name. Runs once;
// safe to call again.

namespace gw {

void registerDashboardClasses();

}  // namespace gw
