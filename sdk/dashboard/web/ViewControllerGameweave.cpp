/*
 * Tells whether a page sits in a web stack with a dynamic_cast, which also turns a null navigation
 * controller into a null answer.
 */
#include "sdk/dashboard/web/ViewControllerGameweave.h"

#include "sdk/dashboard/web/GWWebNavController.h"

namespace gw {

GWWebNavController* ViewControllerGameweave::webNavController(const ViewController& controller) {
    return dynamic_cast<GWWebNavController*>(controller.navigationController());
}

}  // namespace gw
