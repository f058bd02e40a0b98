#pragma once
// What the overlay needs of the platform's web view: a view that shows a page, loads HTML or a
// request, evaluates a script synchronously and answers its result as text, and asks its client
// before each navigation. Everything here is called on the main thread, and the client is called
// there too.

#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/http/URLRequest.h"

namespace gw {

class View;

// Told of the page's navigations and loads. Not retained by the page.
class MQWebPageClient {
public:
    virtual ~MQWebPageClient() = default;
    // Asked before the page navigates to `url` (a link, a script's location change or a load);
    // false keeps the page where it is.
    virtual bool pageShouldStartLoad(const std::string& url) = 0;
    virtual void pageDidStartLoad() = 0;
    virtual void pageDidFinishLoad() = 0;
    // `error` describes the failure for a log line.
    virtual void pageDidFailLoad(const std::string& error) = 0;
};

class MQWebPage : public Object {
public:
    // The view that shows the page; owned by the page.
    virtual View* view() = 0;
    // `client` (not retained; may be null) hears every navigation from now on.
    virtual void setClient(MQWebPageClient* client) = 0;
    // Shows `html`; relative references resolve against `baseURL` ("" for none).
    virtual void loadHTMLString(const std::string& html, const std::string& baseURL) = 0;
    // Loads `request` (its time-out counts on the main run loop).
    virtual void loadRequest(const URLRequest& request) = 0;
    // The text form of the script's completion value ("" for undefined or null); nullopt when the
    // page cannot evaluate scripts now or the script threw.
    virtual std::optional<std::string> evaluateScript(const std::string& script) = 0;

    // The page the product makes: the platform's web view. Tests may install another maker.
    using Maker = std::function<Ref<MQWebPage>()>;
    static Ref<MQWebPage> create();
    static void setMaker(Maker maker);
};

}  // namespace gw
