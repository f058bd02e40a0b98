#pragma once
// Which web stack a page belongs to. Main thread only.

#include "platform/ui/ViewController.h"

namespace gw {

class GWWebNavController;

struct ViewControllerGameweave {
    // The navigation controller of `controller` when that is a stack of server pages, else null (a
    // page of any other navigation, or of none). Not retained for the caller.
    static GWWebNavController* webNavController(const ViewController& controller);
};

}  // namespace gw
