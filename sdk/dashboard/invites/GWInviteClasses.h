#pragma once
// Makes the invitation pages known to the controller loader, after the shell's, the discovery area's
// (the received invitations list) and the social pages' (the import-friends message). The facade opens
// them by name ("SelectInviteType" for sending, also as the dashboard's modal content); the product
// calls install() once before the SDK starts. Runs once; safe to call again.

namespace gw {

class GWInvitePages {
public:
    static void install();
};

}  // namespace gw
