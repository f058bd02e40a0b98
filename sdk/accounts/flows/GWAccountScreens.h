#pragma once
// The account flow's answers to the facade's screens: the approval page, the account check after
// approving and the link-social-networks introduction, each shown in a new intro container over the
// game; dismissing the flow takes the container away. One flow is shown at a time: the linking page the
// facade asks for while another flow is up follows that flow when it ends without showing the page. install() also makes the account pages known to
// the controller loader. Main thread only.

#include "sdk/gameweave/GameweaveHost.h"

namespace gw {

class GWAccountScreens : public GameweaveHost::Screens {
public:
    // Registers the account pages' classes and installs the process-wide screens into the facade.
    // Call before the facade starts; safe to call again.
    static void install();
    // Makes the account pages known by name (install() does it).
    static void registerAccountClasses();

    void presentUserWeaveApproval(const GWDelegate& approved, const GWDelegate& denied) override;
    // The web approval page, when the game asks for it, waits out of sight until its content is there;
    // a dashboard launch shows it at once.
    void showWaitingIntro() override;
    bool isIntroActive() const override;
    void presentConfirmAccount(const GWDelegate& complete, bool useModalInDashboard) override;
    void presentLinkSocialNetworks() override;
    bool hasSessionSeenLinkSocialNetworksScreen() const override;
    void invalidateSessionSeenLinkSocialNetworksScreen() override;
    void dismissFlow() override;
    // The pages of the networks the reply names ("errors.TwitterCredential" or
    // "errors.PlazaconnectCredential" = "extended_credentials"): Twitter first, then Plaza; the last
    // page dispatches the request again. A reply that names neither gives the request up.
    void launchGetExtendedCredentialsFlow(GWActionRequest* request, const std::vector<uint8_t>& replyBody,
                                          Object* noticeUserData) override;
    void closeScreens() override;
    // The shared Plaza session logs out (its cookies go with it).
    void logOutSocialNetworks() override;

private:
    // The facade asked for the linking page while a flow was up; it comes when that flow ends
    // unless the flow showed it.
    bool mLinkingWaits = false;
};

}  // namespace gw
