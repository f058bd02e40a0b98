#include "platform/http/URLConnection.h"

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>

#include "platform/http/ContentDecoder.h"
#include "platform/http/HTTPCookieStorage.h"
#include "platform/http/URL.h"

namespace gw {
namespace {

void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What libcurl hands our header callback, kept as one reply head at a time.
struct HeadReader {
    int status = 0;
    HttpHeaders headers;
    size_t bytes = 0;
    bool tooLarge = false;
    bool ended = false;  // a final (not interim) reply head has ended

    // Answers true when `line` ended a reply head.
    bool feed(std::string_view line) {
        bytes += line.size();
        if (bytes > URLConnection::kMaxHeaderBytes) {
            tooLarge = true;
            return false;
        }
        if (auto code = parseHttpStatusLine(line)) {
            status = *code;
            headers = HttpHeaders();
            return false;
        }
        if (line == "\r\n" || line == "\n") {
            if (status >= 200) ended = true;
            return status != 0;
        }
        if (auto field = parseHttpHeaderLine(line)) headers.append(std::move(field->first), std::move(field->second));
        return false;
    }
};

CURL* makeEasy(const URLRequest& request, curl_slist** headerList) {
    CURL* easy = curl_easy_init();
    if (!easy) return nullptr;
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // Each transfer gets its own connection: a cached socket would outlive the loop that watches it.
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // The encodings the phone's loader offers. Offering brotli too ("" offers all libcurl has) made
    // servers that compress at brotli's highest quality spend milliseconds on every small reply. The
    // body is decoded here (ContentDecoder), a piece at a time as it is taken: libcurl would decode
    // what one read holds at once, up to a thousand times its size, and several codings in turn.
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    curl_easy_setopt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    if (request.method == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (request.method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else {
        // A method that carries content says how long it is even when it is empty: a server may
        // otherwise read a PUT's body until the connection closes.
        if (request.method == "POST" || request.method == "PUT" || request.method == "PATCH" || !request.body.empty()) {
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.empty() ? "" : reinterpret_cast<const char*>(request.body.data()));
        }
        if (request.method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    curl_slist* list = nullptr;
    bool hasContentType = false;
    for (const auto& [name, value] : request.headers.fields()) {
        if (HttpHeaders::namesEqual(name, "Content-Type")) hasContentType = true;
        list = curl_slist_append(list, (name + ": " + value).c_str());
    }
    // libcurl would otherwise add its own form content type and "Expect: 100-continue".
    if (!hasContentType) list = curl_slist_append(list, "Content-Type:");
    list = curl_slist_append(list, "Expect:");
    if (request.shouldHandleCookies && !request.headers.value("Cookie")) {
        if (auto url = URL::parse(request.url)) {
            if (auto cookie = HTTPCookieStorage::shared().cookieHeaderForURL(*url))
                list = curl_slist_append(list, ("Cookie: " + *cookie).c_str());
        }
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);
    *headerList = list;
    return easy;
}

URLError errorFor(CURLcode code, const HeadReader& head, CURL* easy) {
    if (head.tooLarge) return {URLError::BadServerResponse, "reply header too large"};
    switch (code) {
        case CURLE_COULDNT_CONNECT: {
            long osErrno = 0;
            if (easy && curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &osErrno) == CURLE_OK &&
                (osErrno == ENETUNREACH || osErrno == ENETDOWN))
                return {URLError::NotConnectedToInternet, "The Internet connection appears to be offline."};
            return {URLError::CannotConnect, curl_easy_strerror(code)};
        }
        case CURLE_COULDNT_RESOLVE_HOST:
            return {URLError::CannotConnect, curl_easy_strerror(code)};
        case CURLE_OPERATION_TIMEDOUT:
            return {URLError::TimedOut, curl_easy_strerror(code)};
        case CURLE_OUT_OF_MEMORY:
            // libcurl refuses a single header line beyond its own limit this way.
            if (!head.ended) return {URLError::BadServerResponse, "reply header too large"};
            return {URLError::Unknown, curl_easy_strerror(code)};
        case CURLE_UNSUPPORTED_PROTOCOL:  // only http and https are asked for: the reply is no HTTP
            return {URLError::BadServerResponse, "the reply is not HTTP"};
        case CURLE_GOT_NOTHING:
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_RECV_ERROR:
        case CURLE_PARTIAL_FILE:
        case CURLE_BAD_CONTENT_ENCODING:
            return {URLError::BadServerResponse, curl_easy_strerror(code)};
        default:
            return {URLError::Unknown, curl_easy_strerror(code)};
    }
}

// The request's time-outs in seconds, defaults for values of 0 or less.
double idleTimeout(const URLRequest& r) { return r.timeoutInterval > 0 ? r.timeoutInterval : 60.0; }
double totalTimeout(const URLRequest& r) { return r.totalTimeoutInterval > 0 ? r.totalTimeoutInterval : 300.0; }

// What a connection keeps of a reply's body before its delegate has taken it. Past this, libcurl is
// paused (and a coded body's decoding waits) until the delegate has: one step of libcurl reads up to
// 1.6 MB, and a compressed body grows up to a thousand times as it is decoded, so without the pause a
// small reply could fill the memory before the delegate saw a byte of it. A challenge's body (a 401
// that asks for credentials) waits for the delegate's answer instead: past this it fails the
// connection with ResponseTooLarge.
constexpr size_t kMostBodyWaiting = 256 * 1024;

// The coding of the body that follows a reply head, as ContentDecoder reads it: null for none, a
// decoder for gzip or deflate; false when it is another (or several).
bool decoderFor(const HttpHeaders& headers, std::unique_ptr<ContentDecoder>* decoder) {
    const auto coding = ContentDecoder::codingOf(headers.value("Content-Encoding").value_or(""));
    if (!coding) return false;
    decoder->reset(*coding == ContentDecoder::Coding::Identity ? nullptr : new ContentDecoder(*coding));
    return true;
}

const URLError kUnreadableCoding{URLError::BadServerResponse, "the reply's content coding cannot be read"};

}  // namespace

// The state of one asynchronous transfer. Events collected inside libcurl's callbacks are delivered
// to the delegate only after libcurl has returned, so that a delegate may cancel or start connections.
struct URLConnection::Impl {
    enum class Kind { Response, Data, Finished, Failed };
    struct Event {
        Kind kind;
        Ref<HTTPURLResponse> response;
        std::vector<uint8_t> data;
        URLError error;
    };

    URLConnection* owner;  // not retained: the owner retains itself while running
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    std::string userPwd;
    HeadReader head;
    std::vector<Event> events;
    bool holdEvents = false;   // a 401 challenge awaits the delegate's answer
    size_t bodyWaiting = 0;    // bytes of body in `events`
    bool paused = false;       // libcurl waits for the delegate to take the body (kMostBodyWaiting)
    bool tooLarge = false;     // a challenge's body outgrew kMostBodyWaiting
    std::unique_ptr<ContentDecoder> decoder;  // the body's coding, when it has one
    bool badCoding = false;    // the body's coding is not one read here, or its bytes are damaged
    int authFailures = 0;
    Ref<Timer> timeoutTimer;
    double startedAt = 0;     // run loop clock
    double lastActivity = 0;  // the last bytes received, or the start

    static size_t onHeader(char* data, size_t size, size_t count, void* self);
    static size_t onBody(char* data, size_t size, size_t count, void* self);

    // The body's bytes (decoded) as the last event: a new one when the last is of another kind.
    std::vector<uint8_t>& bodyEvent() {
        if (events.empty() || events.back().kind != Kind::Data) events.push_back({Kind::Data, {}, {}, {}});
        return events.back().data;
    }
    // Decodes what waits of a coded body into events, while the delegate has less than
    // kMostBodyWaiting to take. False when the bytes cannot be decoded (badCoding), or a challenge's
    // body outgrew the bound (tooLarge).
    bool decodeWaiting() {
        while (decoder->waiting() && bodyWaiting < kMostBodyWaiting) {
            std::vector<uint8_t>& out = bodyEvent();
            const size_t had = out.size();
            if (!decoder->decode(out, kMostBodyWaiting - bodyWaiting)) {
                badCoding = true;
                return false;
            }
            bodyWaiting += out.size() - had;
            if (out.size() == had) break;  // it needs more bytes
        }
        if (holdEvents && decoder->waiting() && bodyWaiting >= kMostBodyWaiting) {
            tooLarge = true;
            return false;
        }
        return true;
    }
};

// One libcurl multi handle per thread, driven by that thread's run loop.
class CurlDriver {
public:
    // The driver of this thread's current loop. When the loop was replaced (tests do so), the old
    // driver's transfers belong to a loop that is gone: they are dropped without a word to their
    // delegates, since nothing can run them any more.
    static CurlDriver& forCurrentThread() {
        auto& slot = current();
        if (!slot || slot->loopSerial_ != RunLoop::current().serial()) {
            slot.reset();
            slot = std::make_unique<CurlDriver>();
        }
        return *slot;
    }

    // This thread's driver as it stands, without replacing it.
    static CurlDriver* existing() { return current().get(); }

    CurlDriver() : loop_(&RunLoop::current()), loopSerial_(loop_->serial()) {
        globalInit();
        multi_ = curl_multi_init();
        curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &CurlDriver::onSocketChange);
        curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
        curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &CurlDriver::onTimerChange);
        curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
    }
    // Runs when the thread's loop was replaced or at thread exit, when the loop may already be gone:
    // the loop is not touched. Transfers still running are dropped quietly, their handles freed.
    ~CurlDriver() {
        loopGone_ = true;
        if (timer_) timer_->invalidate();
        sources_.clear();
        abandonAll();
        curl_multi_cleanup(multi_);
    }

    void add(URLConnection* c) {
        active_.emplace(c, Ref<URLConnection>(c));
        curl_multi_add_handle(multi_, c->mImpl->easy);
        // libcurl asks for an immediate timeout through onTimerChange; nothing more to do here.
    }
    void remove(URLConnection* c) {
        if (c->mImpl && c->mImpl->easy) curl_multi_remove_handle(multi_, c->mImpl->easy);
        active_.erase(c);
    }

private:
    static std::unique_ptr<CurlDriver>& current() {
        thread_local std::unique_ptr<CurlDriver> driver;
        return driver;
    }

    static int onSocketChange(CURL*, curl_socket_t fd, int what, void* self, void*) {
        auto* d = static_cast<CurlDriver*>(self);
        if (d->loopGone_) return 0;
        auto it = d->sources_.find(fd);
        if (what == CURL_POLL_REMOVE) {
            if (it != d->sources_.end()) {
                d->loop_->removeSource(it->second);
                d->sources_.erase(it);
            }
            return 0;
        }
        short events = 0;
        if (what & CURL_POLL_IN) events |= RunLoop::Readable;
        if (what & CURL_POLL_OUT) events |= RunLoop::Writable;
        if (it != d->sources_.end()) {
            d->loop_->setSourceEvents(it->second, events);
        } else {
            d->sources_[fd] = d->loop_->addSource(fd, events, [fd](short ready) {
                int mask = 0;
                if (ready & RunLoop::Readable) mask |= CURL_CSELECT_IN;
                if (ready & RunLoop::Writable) mask |= CURL_CSELECT_OUT;
                CurlDriver::drive(fd, mask);
            });
        }
        return 0;
    }

    static int onTimerChange(CURLM*, long timeoutMs, void* self) {
        auto* d = static_cast<CurlDriver*>(self);
        if (d->timer_) d->timer_->invalidate();
        d->timer_.reset();
        if (timeoutMs < 0 || d->loopGone_) return 0;
        d->timer_ = d->loop_->scheduleTimer(static_cast<double>(timeoutMs) / 1000.0, false,
                                            [](Timer&) { CurlDriver::drive(CURL_SOCKET_TIMEOUT, 0); });
        return 0;
    }

    // One step of libcurl for a ready socket (or its timer), then the delegates hear what happened.
    static void drive(curl_socket_t fd, int mask) {
        auto& slot = current();
        if (!slot) return;
        CurlDriver* d = slot.get();
        int running = 0;
        curl_multi_socket_action(d->multi_, fd, mask, &running);
        d->deliverAll();
    }

    void deliverAll() {
        std::vector<Ref<URLConnection>> snapshot;
        for (auto& [ptr, ref] : active_) snapshot.push_back(ref);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            char* priv = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
            auto* c = reinterpret_cast<URLConnection*>(priv);
            if (c && c->mImpl) finished_.emplace_back(Ref<URLConnection>(c), msg->data.result);
        }
        for (auto& c : snapshot) deliverEvents(c.get());
        auto done = std::move(finished_);
        finished_.clear();
        for (auto& [c, code] : done) complete(c.get(), code);
    }

    static void deliverEvents(URLConnection* c) {
        for (;;) {
            auto* impl = c->mImpl;
            if (!impl || impl->holdEvents) return;
            while (!impl->events.empty() && c->mDelegate) {
                auto event = std::move(impl->events.front());
                impl->events.erase(impl->events.begin());
                switch (event.kind) {
                    case URLConnection::Impl::Kind::Response:
                        c->mDelegate->connectionDidReceiveResponse(*c, event.response);
                        break;
                    case URLConnection::Impl::Kind::Data:
                        impl->bodyWaiting -= event.data.size();
                        c->mDelegate->connectionDidReceiveData(*c, event.data.data(), event.data.size());
                        break;
                    default:
                        break;
                }
                impl = c->mImpl;
                if (!impl) return;
            }
            if (!c->mDelegate) return;
            // More of a coded body, now that the delegate has taken what was decoded.
            if (impl->decoder && impl->decoder->waiting()) {
                if (!impl->decodeWaiting()) {
                    failConnection(c, impl->tooLarge ? URLError{URLError::ResponseTooLarge, "challenge body too large"}
                                                     : kUnreadableCoding);
                    return;
                }
                if (!impl->events.empty()) continue;
            }
            // The delegate has taken what waited: a paused transfer goes on (libcurl may hand over
            // the body it kept at once, which is delivered in turn).
            if (!impl->paused || !impl->events.empty()) return;
            impl->paused = false;
            curl_easy_pause(impl->easy, CURLPAUSE_CONT);
        }
    }

    // Ends `c` with `error` for its delegate (outside libcurl's callbacks).
    static void failConnection(URLConnection* c, const URLError& error) {
        Ref<URLConnection> keep(c);
        URLConnectionDelegate* delegate = c->mDelegate;
        c->finish();
        if (delegate) delegate->connectionDidFail(*c, error);
        c->mDelegateOwner.reset();
    }

    void complete(URLConnection* c, CURLcode code) {
        auto* impl = c->mImpl;
        if (!impl || !c->mRunning) return;
        if (code == CURLE_OK && impl->holdEvents) {
            // A 401 that asked for credentials: the delegate may answer with one.
            std::optional<URLCredential> credential;
            if (c->mDelegate) credential = c->mDelegate->connectionDidReceiveAuthenticationChallenge(*c, impl->authFailures);
            if (!c->mRunning) return;  // cancelled by the delegate
            if (credential) {
                ++impl->authFailures;
                impl->events.clear();
                impl->bodyWaiting = 0;
                impl->decoder.reset();
                impl->holdEvents = false;
                impl->head = HeadReader();
                impl->userPwd = credential->user + ":" + credential->password;
                curl_multi_remove_handle(multi_, impl->easy);
                curl_easy_setopt(impl->easy, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
                curl_easy_setopt(impl->easy, CURLOPT_USERPWD, impl->userPwd.c_str());
                curl_multi_add_handle(multi_, impl->easy);
                return;
            }
            impl->holdEvents = false;
        }
        Ref<URLConnection> keep(c);
        deliverEvents(c);
        if (!c->mRunning || !c->mImpl) return;
        URLConnectionDelegate* delegate = c->mDelegate;
        bool ok = code == CURLE_OK;
        URLConnection::Impl* done = c->mImpl;
        // A coded body that stops before its end was cut short.
        if (ok && done->decoder && done->decoder->begun() && !done->decoder->ended()) {
            ok = false;
            done->badCoding = true;
        }
        URLError error = done->tooLarge    ? URLError{URLError::ResponseTooLarge, "challenge body too large"}
                         : done->badCoding ? kUnreadableCoding
                                           : errorFor(code, done->head, done->easy);
        c->finish();
        if (!delegate) return;
        if (ok) {
            delegate->connectionDidFinishLoading(*c);
        } else {
            delegate->connectionDidFail(*c, error);
        }
        c->mDelegateOwner.reset();
    }

    // Ends every transfer without calling its delegate: finish() would look this driver up again.
    void abandonAll() {
        auto active = std::move(active_);
        active_.clear();
        finished_.clear();
        for (auto& [c, keep] : active) {
            auto* impl = c->mImpl;
            c->mImpl = nullptr;
            c->mRunning = false;
            c->mDelegate = nullptr;
            if (impl) {
                if (impl->timeoutTimer) impl->timeoutTimer->invalidate();
                impl->owner = nullptr;
                curl_multi_remove_handle(multi_, impl->easy);
                curl_easy_cleanup(impl->easy);
                curl_slist_free_all(impl->headerList);
                delete impl;
            }
            c->mDelegateOwner.reset();
        }
    }

    RunLoop* loop_;
    uint64_t loopSerial_;
    CURLM* multi_ = nullptr;
    Ref<Timer> timer_;
    std::map<curl_socket_t, RunLoop::SourceId> sources_;
    std::map<URLConnection*, Ref<URLConnection>> active_;
    std::vector<std::pair<Ref<URLConnection>, CURLcode>> finished_;
    bool loopGone_ = false;

    friend class URLConnection;
};

size_t URLConnection::Impl::onHeader(char* data, size_t size, size_t count, void* self) {
    auto* impl = static_cast<Impl*>(self);
    size_t n = size * count;
    if (impl->owner->mRunning) impl->lastActivity = RunLoop::current().now();
    if (!impl->head.feed(std::string_view(data, n))) return impl->head.tooLarge ? 0 : n;
    int status = impl->head.status;
    if (status >= 100 && status < 200) return n;  // an interim reply; the real one follows
    if (!decoderFor(impl->head.headers, &impl->decoder)) {
        impl->badCoding = true;
        return 0;  // fails the transfer
    }
    const URLRequest& req = impl->owner->mRequest;
    if (req.shouldHandleCookies) {
        if (auto url = URL::parse(req.url)) HTTPCookieStorage::shared().setCookiesFromHeaders(impl->head.headers, *url);
    }
    if (status == 401 && impl->head.headers.value("WWW-Authenticate")) impl->holdEvents = true;
    impl->events.push_back({Kind::Response, make<HTTPURLResponse>(req.url, status, impl->head.headers), {}, {}});
    return n;
}

size_t URLConnection::Impl::onBody(char* data, size_t size, size_t count, void* self) {
    auto* impl = static_cast<Impl*>(self);
    size_t n = size * count;
    impl->lastActivity = RunLoop::current().now();
    if (impl->decoder) {
        // Bytes come while decoded ones wait for the delegate: libcurl keeps them (one read at most).
        if (impl->decoder->waiting() && impl->bodyWaiting >= kMostBodyWaiting) {
            impl->paused = true;
            return CURL_WRITEFUNC_PAUSE;
        }
        impl->decoder->feed(reinterpret_cast<const uint8_t*>(data), n);
        return impl->decodeWaiting() ? n : 0;  // 0 fails the transfer
    }
    if (impl->bodyWaiting > 0 && impl->bodyWaiting + n > kMostBodyWaiting) {
        if (impl->holdEvents) {
            impl->tooLarge = true;
            return 0;  // fails the transfer
        }
        impl->paused = true;
        return CURL_WRITEFUNC_PAUSE;  // libcurl keeps these bytes and hands them over again
    }
    impl->bodyWaiting += n;
    if (!impl->events.empty() && impl->events.back().kind == Kind::Data) {
        impl->events.back().data.insert(impl->events.back().data.end(), data, data + n);
    } else {
        impl->events.push_back({Kind::Data, {}, std::vector<uint8_t>(data, data + n), {}});
    }
    return n;
}

URLConnection::URLConnection(const URLRequest& request, URLConnectionDelegate* delegate, Object* delegateOwner)
    : mRequest(request), mDelegate(delegate), mDelegateOwner(delegateOwner) {}

URLConnection::~URLConnection() { cancel(); }

Ref<URLConnection> URLConnection::create(const URLRequest& request, URLConnectionDelegate* delegate, Object* delegateOwner,
                                         bool startImmediately) {
    auto url = URL::parse(request.url);
    if (!url || (url->scheme() != "http" && url->scheme() != "https") || url->host().empty()) return nullptr;
    Ref<URLConnection> c = Ref<URLConnection>::adopt(new URLConnection(request, delegate, delegateOwner));
    if (startImmediately) c->start();
    return c;
}

void URLConnection::start() {
    if (mStarted) return;
    mStarted = true;
    mImpl = new Impl();
    mImpl->owner = this;
    mImpl->easy = makeEasy(mRequest, &mImpl->headerList);
    if (!mImpl->easy) {
        delete mImpl;
        mImpl = nullptr;
        return;
    }
    curl_easy_setopt(mImpl->easy, CURLOPT_PRIVATE, reinterpret_cast<char*>(this));
    curl_easy_setopt(mImpl->easy, CURLOPT_HEADERFUNCTION, &Impl::onHeader);
    curl_easy_setopt(mImpl->easy, CURLOPT_HEADERDATA, mImpl);
    curl_easy_setopt(mImpl->easy, CURLOPT_WRITEFUNCTION, &Impl::onBody);
    curl_easy_setopt(mImpl->easy, CURLOPT_WRITEDATA, mImpl);
    mRunning = true;
    RunLoop& loop = RunLoop::current();
    mImpl->startedAt = mImpl->lastActivity = loop.now();
    // The time-outs run on the loop's clock, so tests move them with the virtual clock.
    const double idle = idleTimeout(mRequest), total = totalTimeout(mRequest);
    Object* self = this;
    mImpl->timeoutTimer = loop.scheduleTimer(std::min(idle, total), true, [self, idle, total](Timer& t) {
        auto* c = static_cast<URLConnection*>(self);
        if (!c->mRunning || !c->mImpl) {
            t.invalidate();
            return;
        }
        const double due = std::min(c->mImpl->lastActivity + idle, c->mImpl->startedAt + total);
        if (RunLoop::current().now() < due) {
            t.setFireDate(due);
            return;
        }
        Ref<URLConnection> keep(c);
        URLConnectionDelegate* delegate = c->mDelegate;
        c->finish();
        if (delegate) delegate->connectionDidFail(*c, {URLError::TimedOut, "The request timed out."});
        c->mDelegateOwner.reset();
    });
    CurlDriver::forCurrentThread().add(this);
}

void URLConnection::finish() {
    mRunning = false;
    if (!mImpl) return;
    if (mImpl->timeoutTimer) mImpl->timeoutTimer->invalidate();
    auto* impl = mImpl;
    mImpl = nullptr;
    // Removing takes the driver's reference; the caller holds its own.
    Ref<URLConnection> keep(this);
    impl->owner = nullptr;
    // The driver that runs the transfer; a driver being replaced has already taken it out.
    if (CurlDriver* driver = CurlDriver::existing()) {
        curl_multi_remove_handle(driver->multi_, impl->easy);
        driver->active_.erase(this);
    }
    curl_easy_cleanup(impl->easy);
    curl_slist_free_all(impl->headerList);
    delete impl;
}

size_t URLConnection::runningOnThisThread() {
    CurlDriver* driver = CurlDriver::existing();
    return driver ? driver->active_.size() : 0;
}

void URLConnection::cancel() {
    mDelegate = nullptr;
    if (mRunning) finish();
    mDelegateOwner.reset();
}

std::optional<std::vector<uint8_t>> URLConnection::sendSynchronousRequest(const URLRequest& request,
                                                                          Ref<HTTPURLResponse>* response,
                                                                          URLError* error, size_t maxBodyBytes) {
    globalInit();
    auto fail = [&](URLError e) -> std::optional<std::vector<uint8_t>> {
        if (error) *error = std::move(e);
        return std::nullopt;
    };
    auto url = URL::parse(request.url);
    if (!url || (url->scheme() != "http" && url->scheme() != "https")) return fail({URLError::CannotConnect, "unsupported URL"});
    curl_slist* list = nullptr;
    CURL* easy = makeEasy(request, &list);
    if (!easy) return fail({URLError::Unknown, "cannot create a transfer"});
    using Clock = std::chrono::steady_clock;
    struct Sink {
        HeadReader head;
        std::vector<uint8_t> body;
        size_t max;
        bool tooLarge = false;
        Clock::time_point lastActivity;  // the last bytes received, or the start
        std::unique_ptr<ContentDecoder> decoder;  // the body's coding, when it has one
        bool badCoding = false;
    } sink{{}, {}, maxBodyBytes, false, Clock::now(), nullptr, false};
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, +[](char* d, size_t s, size_t n, void* p) -> size_t {
        auto* k = static_cast<Sink*>(p);
        k->lastActivity = Clock::now();
        if (k->head.feed(std::string_view(d, s * n)) && k->head.status >= 200) {
            if (!decoderFor(k->head.headers, &k->decoder)) {
                k->badCoding = true;
                return 0;
            }
            // Room for the largest body taken, in address space only: memory is taken as it fills.
            k->body.reserve(k->max);
        }
        return k->head.tooLarge ? 0 : s * n;
    });
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &sink);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, +[](char* d, size_t s, size_t n, void* p) -> size_t {
        auto* k = static_cast<Sink*>(p);
        k->lastActivity = Clock::now();
        if (k->decoder) {
            // Decoded a piece at a time, so that a body past the bound is refused as it passes it.
            k->decoder->feed(reinterpret_cast<const uint8_t*>(d), s * n);
            while (k->decoder->waiting()) {
                const size_t had = k->body.size();
                if (!k->decoder->decode(k->body, std::min(kMostBodyWaiting, k->max + 1 - had))) {
                    k->badCoding = true;
                    return 0;
                }
                if (k->body.size() > k->max) {
                    k->tooLarge = true;
                    return 0;
                }
                if (k->body.size() == had) break;  // it needs more bytes
            }
            return s * n;
        }
        if (k->body.size() + s * n > k->max) {
            k->tooLarge = true;
            return 0;
        }
        k->body.insert(k->body.end(), d, d + s * n);
        return s * n;
    });
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink);

    // The transfer runs on a multi handle of its own, so that both time-outs are watched here.
    const auto idle = std::chrono::duration<double>(idleTimeout(request));
    const auto total = std::chrono::duration<double>(totalTimeout(request));
    const Clock::time_point start = sink.lastActivity;
    CURLM* multi = curl_multi_init();
    curl_multi_add_handle(multi, easy);
    CURLcode code = CURLE_OK;
    bool done = false, timedOut = false;
    while (!done) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            code = msg->data.result;
            done = true;
        }
        if (done) break;
        const Clock::time_point now = Clock::now();
        const Clock::time_point due = std::min(sink.lastActivity + std::chrono::duration_cast<Clock::duration>(idle),
                                               start + std::chrono::duration_cast<Clock::duration>(total));
        if (now >= due) {
            timedOut = true;
            break;
        }
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - now).count();
        curl_multi_poll(multi, nullptr, 0, static_cast<int>(std::min<long long>(wait, 1000)), nullptr);
    }
    curl_multi_remove_handle(multi, easy);
    curl_multi_cleanup(multi);
    const URLError failure = code != CURLE_OK ? errorFor(code, sink.head, easy) : URLError{};
    curl_easy_cleanup(easy);
    curl_slist_free_all(list);
    if (timedOut) return fail({URLError::TimedOut, "The request timed out."});
    if (sink.tooLarge) return fail({URLError::ResponseTooLarge, "reply body too large"});
    // A coded body that stops before its end was cut short.
    if (sink.badCoding || (code == CURLE_OK && sink.decoder && sink.decoder->begun() && !sink.decoder->ended()))
        return fail(kUnreadableCoding);
    if (code != CURLE_OK) return fail(failure);
    if (request.shouldHandleCookies) HTTPCookieStorage::shared().setCookiesFromHeaders(sink.head.headers, *url);
    if (response) *response = make<HTTPURLResponse>(request.url, sink.head.status, sink.head.headers);
    return std::move(sink.body);
}

std::string URLError::localizedDescription() const {
    switch (code) {
        case CannotConnect: return "Could not connect to the server.";
        case NotConnectedToInternet: return "The Internet connection appears to be offline.";
        case TimedOut: return "The request timed out.";
        case BadServerResponse: return "The server's reply could not be read.";
        case ResponseTooLarge: return "The server's reply is too large.";
        case Cancelled: return "The request was cancelled.";
        case Unknown: break;
    }
    return "An unknown error occurred.";
}

}  // namespace gw
