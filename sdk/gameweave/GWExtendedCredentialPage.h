#pragma once
// What the facade asks of the pages that ask the player for a social network's credentials after a
// 430 reply ("TwitterExtendedCredential", "PlazaExtendedCredential"): the account pages adopt it.

#include "platform/foundation/Object.h"

namespace gw {

class GWActionRequest;
class ViewController;

class GWExtendedCredentialPage {
public:
    virtual ~GWExtendedCredentialPage() = default;
    // The request to send again (GWActionRequest::dispatch) once the credentials are posted; null:
    // none (another page sends it). Retained.
    virtual void setRequestRequiringCredential(GWActionRequest* request) = 0;
    // The notice's user data of the failed request (a social notification, or null).
    virtual void setSocialNotification(Object* notification) = 0;
    // The page shown after this one (null: none). Retained.
    virtual void setNextController(const Ref<ViewController>& next) = 0;
};

}  // namespace gw
