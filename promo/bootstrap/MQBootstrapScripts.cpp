/*
 * Supplies JavaScript text that lets a page built by the client speak to the command dispatcher.
 * The hash function is dropped into the error script as its `hash` member, and the script hashes
 * "<counter>:<secret>" with it for each command it sends. MQCommandDispatcher::nextHash() computes
 * the same links on the client, so the hashed text, the hex form and the counting must change on
 * both sides together.
 */
#include "promo/bootstrap/MQBootstrapScripts.h"

namespace gw {

// The text is a bare function expression, without a name or a closing semicolon, because the
// template uses it as a property value. Padding adds byte 128, zeros up to 56 modulo 64 and eight
// length bytes: "abc" fills one 64-byte block, while 56 bytes of text need two. Script bit
// operations work on 32 bits, hence the length split into high and low halves and the `| 0` after
// each sum. The slice keeps leading zeros, so the word 0x1a gives "0000001a".
std::string_view MQBootstrapScripts::hashFunction() {
    return R"JS(function (msg) {
  msg = String(msg).replace(/\r\n/g, "\n");
  var bytes = [];
  for (var i = 0; i < msg.length; i++) {
    var c = msg.charCodeAt(i);
    if (c < 128) {
      bytes.push(c);
    } else if (c < 2048) {
      bytes.push((c >> 6) | 192, (c & 63) | 128);
    } else {
      bytes.push((c >> 12) | 224, ((c >> 6) & 63) | 128, (c & 63) | 128);
    }
  }
  var bitLength = bytes.length * 8;
  bytes.push(128);
  while (bytes.length % 64 !== 56) bytes.push(0);
  var high = Math.floor(bitLength / 4294967296), low = bitLength >>> 0;
  bytes.push((high >>> 24) & 255, (high >>> 16) & 255, (high >>> 8) & 255, high & 255);
  bytes.push((low >>> 24) & 255, (low >>> 16) & 255, (low >>> 8) & 255, low & 255);
  var rotl = function (x, n) { return (x << n) | (x >>> (32 - n)); };
  var h0 = 0x67452301, h1 = 0xEFCDAB89, h2 = 0x98BADCFE, h3 = 0x10325476, h4 = 0xC3D2E1F0;
  var w = new Array(80);
  for (var block = 0; block < bytes.length; block += 64) {
    for (var t = 0; t < 16; t++) {
      var k0 = block + t * 4;
      w[t] = (bytes[k0] << 24) | (bytes[k0 + 1] << 16) | (bytes[k0 + 2] << 8) | bytes[k0 + 3];
    }
    for (t = 16; t < 80; t++) w[t] = rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
    var a = h0, b = h1, c2 = h2, d = h3, e = h4;
    for (t = 0; t < 80; t++) {
      var f, k;
      if (t < 20) { f = (b & c2) | (~b & d); k = 0x5A827999; }
      else if (t < 40) { f = b ^ c2 ^ d; k = 0x6ED9EBA1; }
      else if (t < 60) { f = (b & c2) | (b & d) | (c2 & d); k = 0x8F1BBCDC; }
      else { f = b ^ c2 ^ d; k = 0xCA62C1D6; }
      var tmp = (rotl(a, 5) + f + e + k + w[t]) | 0;
      e = d; d = c2; c2 = rotl(b, 30); b = a; a = tmp;
    }
    h0 = (h0 + a) | 0; h1 = (h1 + b) | 0; h2 = (h2 + c2) | 0; h3 = (h3 + d) | 0; h4 = (h4 + e) | 0;
  }
  var hex = "";
  var words = [h0, h1, h2, h3, h4];
  for (var j = 0; j < 5; j++) hex += ("00000000" + (words[j] >>> 0).toString(16)).slice(-8);
  return hex;
})JS";
}

// Each dispatch takes its hash when it is queued, so the queue must be sent in order: from counter
// 4, the background command carries link 4, "/services/loaded" link 5 and the button's dismissal
// link 6. No command names a callback, which would use up a further link on the client that this
// counter does not follow. `error_html` must leave something in the body, since fill() tries again
// every 50 ms and reports the page loaded only once the body is not empty.
std::string_view MQBootstrapScripts::errorBootstrapTemplate() {
    return R"JS((function () {
  var sdk = {
    counter: [[ hash_count ]],
    secret: [[ secret | json_encode ]],
    hash: [[ hash_fn ]],
    generate: function () {
      var h = this.hash(String(this.counter) + ":" + this.secret);
      this.counter += 1;
      return h;
    },
    queue: [],
    sending: false,
    dispatch: function (path, params) {
      var query = "?_client_hash=" + this.generate();
      params = params || {};
      for (var name in params) {
        if (params.hasOwnProperty(name)) {
          query += "&" + encodeURIComponent(name) + "=" + encodeURIComponent(params[name]);
        }
      }
      this.queue.push("marquee+sdk://dispatch" + path + query);
      setTimeout(function () { sdk.send(); }, 1);
    },
    // One navigation at a time: a second one started at once would replace the first before the
    // client saw it, and break the chain.
    send: function () {
      if (this.sending || this.queue.length === 0) return;
      this.sending = true;
      window.location.href = this.queue.shift();
      setTimeout(function () { sdk.sending = false; sdk.send(); }, 30);
    }
  };
  var errorHtml = [[ error_html | json_encode ]];
  sdk.dispatch("/webview/setBackgroundColor", {});
  document.body.innerHTML = "";
  var fill = function () {
    if (document.body.innerHTML === "") document.body.innerHTML = errorHtml;
    if (document.body.innerHTML === "") {
      setTimeout(fill, 50);
      return;
    }
    // The service may replace the error template with one that lacks the button: without this
    // test the script would throw here, never report the page loaded, and the bootstrap would wait
    // for good, with every service behind it.
    var button = document.getElementById("dismiss_button");
    if (button) button.onclick = function () { sdk.dispatch("/services/dismiss", {}); };
    sdk.dispatch("/services/loaded", {});
  };
  setTimeout(fill, 0);
})();)JS";
}

}  // namespace gw
