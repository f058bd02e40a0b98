#pragma once
// The owner of a GWHttpRequest hears the end of each of its requests here.

namespace gw {

class GWHttpRequest;

class GWHttpRequestObserver {
public:
    virtual ~GWHttpRequestObserver() = default;
    // The request ended with a 2xx reply; its data and response are readable during the call.
    virtual void onFinishedDownloading(GWHttpRequest* request) = 0;
    // Any other end: no connection, a connection error, a refused challenge, a non-2xx reply.
    virtual void onFailedDownloading(GWHttpRequest* request) = 0;
};

}  // namespace gw
