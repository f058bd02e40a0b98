#pragma once
// Makes the invitation pages known to the class registry, after the discovery area's (the received
// invitations list, and so the social pages' and the shell's), so that the controller loader finds
// them by short name. The facade opens them by name ("SelectInviteType" for sending, also as the
// dashboard's modal content); the product calls it once before the SDK starts. Runs once; safe to call
// again.

namespace gw {

void registerDashboardInviteClasses();

}  // namespace gw
