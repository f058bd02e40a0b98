#include "promo/view/MQWebPage.h"

#include <mutex>
#include <utility>

#include "promo/view/MQPlatformWebPage.h"

namespace gw {
namespace {

std::mutex& makerMutex() {
    static std::mutex m;
    return m;
}

MQWebPage::Maker& makerSlot() {
    static MQWebPage::Maker maker;  // empty: the platform web view
    return maker;
}

}  // namespace

Ref<MQWebPage> MQWebPage::create() {
    Maker maker;
    {
        std::lock_guard lock(makerMutex());
        maker = makerSlot();
    }
    return maker ? maker() : Ref<MQWebPage>(make<MQPlatformWebPage>());
}

void MQWebPage::setMaker(Maker maker) {
    std::lock_guard lock(makerMutex());
    std::swap(makerSlot(), maker);  // the replaced maker goes after the lock
}

}  // namespace gw
