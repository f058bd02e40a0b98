#pragma once
// Makes this area's pages and cells known to the class registry (and so to the controller loader),
// after the shell's. Runs once; safe to call again.

namespace gw {

void registerDashboardAccountClasses();

}  // namespace gw
