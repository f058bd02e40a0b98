/*
 * Holds the JavaScript that drives the client's overlay and hands it out as one string. What the
 * script tells the client goes through dispatch(): pump() takes one entry from the queue,
 * navigates to a marquee+sdk address and waits 30 ms before the next. notify() asks for a request
 * and handle() acts on the reply, either showing a service page in a frame or running a list of
 * commands one after another. Success is reported as /services/loaded and failure as
 * /services/failed; a framed page reports its own start through serviceLoaded().
 */
#include "server/marquee/MarqueeServer.h"

namespace gw {

// The core keeps the client's hash chain: every dispatch uses one link and every callback one more,
// in the order the client counts them, so dispatches go out one at a time.
const std::string& marqueeCoreScript() {
    // With the counter at 5, a dispatch with a callback sends the hash made from 5, expects the
    // one made from 6 with the answer, and leaves 7; without a callback it leaves 6. The query's
    // link has to be drawn before the callback's. A callback removes itself before it compares the
    // hash, so a wrong hash uses it up too. run() tests "bundles.load" first because that name
    // also matches the ".load" pattern. window.marquee is set before the first dispatch, since
    // callbacks are reached by that global path.
    static const std::string script = R"JS((function () {
  var core = {
    counter: [[ hash_count ]],
    secret: [[ secret | json_encode ]],
    hash: [[ hash_fn ]],
    callbacks: {},
    nextCallback: 0,
    queue: [],
    sending: false,
    bundles: {},
    serviceReady: false,
    generate: function () {
      var h = core.hash(String(core.counter) + ":" + core.secret);
      core.counter += 1;
      return h;
    },
    stringify: function (value) { return JSON.stringify(value); },
    dispatch: function (path, params, callback) {
      core.queue.push({path: path, params: params || {}, callback: callback});
      core.pump();
    },
    pump: function () {
      if (core.sending || core.queue.length === 0) return;
      core.sending = true;
      var item = core.queue.shift();
      var query = "?_client_hash=" + core.generate();
      if (item.callback) {
        var name = "cb" + core.nextCallback;
        var expected = core.generate();
        core.nextCallback += 1;
        core.callbacks[name] = function (hash, result) {
          delete core.callbacks[name];
          if (hash === expected) item.callback(result);
        };
        query += "&callback=" + encodeURIComponent("marquee.core.callbacks." + name);
      }
      for (var key in item.params) {
        if (item.params.hasOwnProperty(key)) {
          query += "&" + encodeURIComponent(key) + "=" + encodeURIComponent(item.params[key]);
        }
      }
      window.location.href = "marquee+sdk://dispatch" + item.path + query;
      setTimeout(function () { core.sending = false; core.pump(); }, 30);
    },
    notify: function () {
      core.dispatch("/services/request", {}, function (reply) { core.handle(reply); });
    },
    handle: function (reply) {
      if (!reply) return;
      if (reply.type === "request") {
        core.showService(reply.url);
        return;
      }
      var commands = reply.commands || [];
      if (commands.length > 0) core.run(commands, 0);
    },
    run: function (commands, i) {
      if (i >= commands.length) {
        core.dispatch("/services/loaded", {});
        return;
      }
      var name = commands[i][0], args = commands[i][1] || {};
      var next = function () { core.run(commands, i + 1); };
      try {
        if (name === "bundles.load") {
          core.showLoading();
          next();
        } else if (/\.install$/.test(name)) {
          var bundle = eval(args.code);
          bundle.initialize(function (api) { core.bundles[args.name] = api; next(); });
        } else if (/\.load$/.test(name)) {
          core.bundles[name.replace(/\.load$/, "")].load(function () { next(); }, args);
        } else {
          next();
        }
      } catch (e) {
        core.dispatch("/services/failed", {message: String(e)});
      }
    },
    showLoading: function () {
      document.body.innerHTML = "<div id='mq_loading' style='color:#fff'>Loading\u2026</div>";
    },
    showService: function (url) {
      core.serviceReady = false;
      var frame = document.createElement("iframe");
      frame.id = "mq_service";
      frame.style.cssText = "position:fixed;left:0;top:0;width:100%;height:100%;border:0";
      frame.onload = function () {
        var blank = false;
        try { blank = frame.contentWindow.location.href === "about:blank"; } catch (e) {}
        if (!blank && !core.serviceReady) {
          core.dispatch("/services/failed", {message: "The service page did not start."});
        }
      };
      frame.src = url;
      document.documentElement.style.background = "#223";
      document.body.style.margin = "0";
      document.body.innerHTML = "";
      document.body.appendChild(frame);
    },
    serviceLoaded: function () {
      core.serviceReady = true;
      core.dispatch("/services/loaded", {});
    }
  };
  window.marquee = {core: core};
  core.dispatch("/services/loaded", {});
})();)JS";
    // The string is built once, on the first call, and lives until the program ends, so a caller
    // may keep the reference.
    return script;
}

}  // namespace gw
