/*
 * Signs a query from the view's data; a view without data leaves the query as it was.
 */
#include "promo/bootstrap/MQWebViewOperation.h"

#include "promo/util/MQIdentity.h"

namespace gw {

void MQWebViewOperation::authorizeQuery(Value& query) {
    Ref<MQOperationData> data = view_->data();
    if (!data) return;
    MQIdentity::authorizeQuery(query, data->publisherToken(), data->bundleToken(), data->shouldTestMarquee());
}

}  // namespace gw
