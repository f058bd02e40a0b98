#include "server/marquee/MarqueeServer.h"

#include <httplib.h>

#include <chrono>

#include "promo/util/MQClientConstants.h"
#include "promo/util/MQIdentity.h"
#include "promo/util/MQJsonUtil.h"
#include "promo/util/MQStringUtil.h"

namespace gw {
namespace {

// `text` as a script string literal that is safe inside an HTML <script> element.
std::string scriptString(const std::string& text) {
    std::string json = MQJsonUtil::encode(Value(text)).value_or("\"\"");
    std::string out;
    for (size_t i = 0; i < json.size(); ++i) {
        if (json[i] == '<' && i + 1 < json.size() && json[i + 1] == '/') {
            out += "<\\/";
            ++i;
        } else {
            out += json[i];
        }
    }
    return out;
}

std::string escapeHtml(const std::string& text) { return MQStringUtil::stringByHtmlEscapingString(text); }

bool isSigned(const httplib::Request& req) {
    const std::string publisher = req.get_param_value("publisher");
    return publisher == kMQPublisherToken &&
           req.get_param_value("hash") ==
               MQIdentity::queryHash(publisher, req.get_param_value("device"), req.get_param_value("nonce"));
}

std::string launchPage(bool forgeHash) {
    const std::string& script = marqueeCoreScript();
    const std::string commands = "[]";
    std::string hash = MQStringUtil::b64DigestForString(script + ":" + commands + ":" + std::string(kMQSharedSecret));
    if (forgeHash) hash = MQStringUtil::b64DigestForString("forged");
    return "<html><head><meta charset='utf-8'><script>window.bootstrapScript=" + scriptString(script) +
           ";window.bootstrapCommands=" + scriptString(commands) + ";window.bootstrapHash=" + scriptString(hash) +
           ";</script></head><body style='background:transparent'></body></html>";
}

std::string servicePage(const std::string& path) {
    const std::string message = "charts-" + path;
    const std::string hash = MQStringUtil::b64DigestForString(message + ":" + std::string(kMQSharedSecret));
    return "<html style='background:#223'><head><meta charset='utf-8'><title>" + escapeHtml(path) +
           "</title></head><body style='margin:0;padding:12px;background:#223;color:#fff;font:16px sans-serif'>"
           "<h1 id='title'>" + escapeHtml(path) + "</h1><p id='answer'>waiting</p>"
           "<button id='dismiss_button'>Back To Game</button><script>"
           "var core = parent.marquee.core;"
           "core.dispatch('/messages/validate', {message: " + scriptString(message) + ", hash: " + scriptString(hash) +
           "}, function (result) { document.getElementById('answer').textContent = 'validated:' + result; });"
           "document.getElementById('dismiss_button').onclick = function () {"
           " core.dispatch('/services/dismiss', {}); };"
           "core.serviceLoaded();"
           "</script></body></html>";
}

}  // namespace

MarqueeServer::MarqueeServer() : server_(std::make_unique<httplib::Server>()) {
    // One request a connection: stopping then never waits for a browser's idle keep-alive socket.
    server_->set_keep_alive_max_count(1);
    server_->Get("/launch/", [this](const httplib::Request& req, httplib::Response& res) {
        if (!admit(req, res)) return;
        res.set_content(launchPage(forgeBootstrapHash_), "text/html; charset=utf-8");
    });
    server_->Get(R"(/services/([A-Za-z0-9_-]+)/)", [this](const httplib::Request& req, httplib::Response& res) {
        if (!admit(req, res)) return;
        if (failServices_) {
            res.status = 500;
            res.set_content("<html><body>down</body></html>", "text/html");
            return;
        }
        res.set_content(servicePage(req.matches[1].str()), "text/html; charset=utf-8");
    });
}

MarqueeServer::~MarqueeServer() { stop(); }

bool MarqueeServer::admit(const httplib::Request& req, httplib::Response& res) {
    {
        std::lock_guard lock(mutex_);
        paths_.push_back(req.path);
    }
    if (isSigned(req)) return true;
    ++refused_;
    res.status = 403;
    res.set_content("unsigned", "text/plain");
    return false;
}

bool MarqueeServer::start(int port) {
    if (port == 0) {
        port_ = server_->bind_to_any_port("127.0.0.1");
    } else {
        port_ = server_->bind_to_port("127.0.0.1", port) ? port : -1;
    }
    if (port_ <= 0) return false;
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    for (int i = 0; i < 5000 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return server_->is_running();
}

void MarqueeServer::stop() {
    if (!thread_.joinable()) return;
    server_->stop();
    thread_.join();
}

std::string MarqueeServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::vector<std::string> MarqueeServer::requestPaths() const {
    std::lock_guard lock(mutex_);
    return paths_;
}

}  // namespace gw
