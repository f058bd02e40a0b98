#pragma once
// The second step of the bootstrap: loads the promotion service's launch page with the signed
// identity, checks the hash of the script and commands the page carries against the shared secret,
// and runs the script, rendered with the client's secret and counter, in the overlay. The script
// reports "/services/loaded" (the data is then bootstrapped) or "/services/failed". When the service
// cannot be reached, its page lacks a part, or the script fails, a built-in error page takes its
// place, so that later services can show it; a hash that does not match stops without a page.

#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "promo/bootstrap/MQWebViewOperation.h"

namespace gw {

class MQBootstrapOperation : public MQWebViewOperation {
public:
    using MQWebViewOperation::MQWebViewOperation;

    static constexpr double kLaunchTimeoutSeconds = 10.0;

    void start() override;
    // Removes the listeners, leaves the delegate stack and finishes; later calls do nothing.
    void stop() override;
    // The identity fields, and the device's `hardware`, `sysname` and `sysver`.
    void authorizeQuery(Value& query) override;

    void webViewDidFinishLoad(MQWebView& view) override;
    void webViewDidFailLoad(MQWebView& view, const std::string& error) override;

    // "/services/loaded": marks the data bootstrapped (or error-bootstrapped after a failure), stops
    // and answers true.
    std::optional<Value> sdkServicesLoaded(const Value& query);
    // "/services/failed": logs the script's `message` and falls back to the error page (or, the
    // second time, stops).
    std::optional<Value> sdkServicesFailed(const Value& query);
    // Puts up the error page once; a second call stops.
    void failBootstrap();
    // Renders `script` with the chain's `hash_fn`, `secret` and `hash_count` and the entries of
    // `values` (a dictionary), and runs it in the page.
    void loadBootstrapTemplate(const std::string& script, const Value& values);

    bool failed() const;

    static constexpr const char* kOfflineMessage =
        "We couldn't reach Marquee. Please try again with an active internet connection.";

private:
    bool failed_ = false;   // under lock()
    bool stopped_ = false;  // under lock()
};

}  // namespace gw
