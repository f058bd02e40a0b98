#pragma once
// The base of every step that works on the overlay: it holds the view and signs queries with the
// view's preload identity. While it runs it may sit on the view's delegate stack to hear page loads.

#include "platform/foundation/Value.h"
#include "promo/ops/MQConcurrentOperation.h"
#include "promo/view/MQWebView.h"
#include "promo/view/MQWebViewDelegate.h"

namespace gw {

class MQWebViewOperation : public MQConcurrentOperation, public MQWebViewDelegate {
public:
    explicit MQWebViewOperation(MQWebView* view) : view_(view) {}

    MQWebView* view() const { return view_.get(); }

    // Writes the identity fields of the view's data into `query` (see MQIdentity::authorizeQuery).
    virtual void authorizeQuery(Value& query);

    bool handles(Call call) const override { return call == Call::DidFinishLoad || call == Call::DidFailLoad; }

protected:
    Ref<MQWebView> view_;
};

}  // namespace gw
