#pragma once
// Makes the social pages, cells and headers (players, friends, profile, chat, conversations, forums,
// inbox, announcements) known to the class registry, after the shell's, so that the controller loader
// finds them by short name. The product calls it once before the SDK starts; runs once, safe to call
// again.

namespace gw {

void registerDashboardSocialClasses();

}  // namespace gw
