#pragma once
// Makes the shell's pages, cells and views known to the class registry (and so to the controller
// loader and the layouts), after the framework's own. Runs once; safe to call again.

namespace gw {

void registerDashboardShellClasses();

}  // namespace gw
