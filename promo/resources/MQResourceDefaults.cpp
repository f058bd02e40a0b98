/*
 * Supplies the HTML texts that the resource cache falls back on. Each is a single string literal
 * in static storage, so the returned view stays valid for the life of the process. MQResources
 * writes a text to disk when its file is missing and reads that file from then on, so a text
 * changed here shows only where the cached file is missing or unreadable. The texts must stay
 * valid UTF-8, or the cache refuses to write them.
 */
#include "promo/resources/MQResourceDefaults.h"

// The pictures are small drawings of our own, embedded as Base64 SVG so that the pages need nothing
// from the network. In the error template each data URI stands inside a literal block so that the
// template engine copies it unchanged.

namespace gw {

// A fragment without html or body tags of its own, though its style sheet also sets the body's
// margins. The pieces are joined with nothing between them and many seams fall inside a word or a
// data URI ("min-heigh" + "t: 100%"), so a space added at a seam changes the page. Each opening
// literal marker needs its closing one right after the data, before the bracket or quote that ends
// the URI.
std::string_view MQResourceDefaults::errorHtmlTemplate() {
    return
    "<div id=\"container\"><style type=\"text/css\">body { margin: 0; padding: 0; }#container { min-heigh"
    "t: 100%; font-family: Helvetica, Arial, sans-serif; font-size: 10px; color: #444; background: #e6e6e"
    "6 url([% literal %]data:image/svg+xml;base64,PHN2ZyB4bWxucz0naHR0cDovL3d3dy53My5vcmcvMjAwMC9zdmcnIHd"
    "pZHRoPSc4JyBoZWlnaHQ9JzgnPjxyZWN0IHdpZHRoPSc4JyBoZWlnaHQ9JzgnIGZpbGw9JyNlNmU2ZTYnLz48cmVjdCB3aWR0aD0"
    "nNCcgaGVpZ2h0PSc0JyBmaWxsPScjZGNkY2RjJy8+PHJlY3QgeD0nNCcgeT0nNCcgd2lkdGg9JzQnIGhlaWdodD0nNCcgZmlsbD0"
    "nI2RjZGNkYycvPjwvc3ZnPg==[% /literal %]) repeat; }#title_bar { height: 39px; line-height: 39px; back"
    "ground: -webkit-gradient(linear, left top, left bottom, from(#8c8c8c), to(#555555)); background: lin"
    "ear-gradient(#8c8c8c, #555555); color: #fff; text-align: center; font-size: 16px; font-weight: bold;"
    " text-shadow: 0 -1px 0 #333; }.dismiss_button { height: 27px; margin: 6px 8px; padding: 0 10px; floa"
    "t: left; border: 1px solid #3c3c3c; border-radius: 6px; -webkit-border-radius: 6px; color: #fff; fon"
    "t: bold 12px Helvetica, Arial, sans-serif; background: -webkit-gradient(linear, left top, left botto"
    "m, from(#8c8c8c), to(#555555)); background: linear-gradient(#8c8c8c, #555555); }.centered { text-ali"
    "gn: center; margin: 16px 20px; }.message { font-size: 14px; }</style><div id=\"title_bar\"><button i"
    "d=\"dismiss_button\" class=\"dismiss_button\">Back To Game</button></div><div class=\"centered\"><im"
    "g src=\"[% literal %]data:image/svg+xml;base64,PHN2ZyB4bWxucz0naHR0cDovL3d3dy53My5vcmcvMjAwMC9zdmcnI"
    "HdpZHRoPSc5NicgaGVpZ2h0PSc5Nic+PGNpcmNsZSBjeD0nNDgnIGN5PSc0OCcgcj0nNDQnIGZpbGw9JyM5YTlhOWEnLz48cmVjd"
    "CB4PSc0MycgeT0nMjAnIHdpZHRoPScxMCcgaGVpZ2h0PSczNicgcng9JzQnIGZpbGw9JyNmZmYnLz48Y2lyY2xlIGN4PSc0OCcgY"
    "3k9JzcwJyByPSc2JyBmaWxsPScjZmZmJy8+PC9zdmc+[% /literal %]\" width=\"96\" height=\"96\" alt=\"\" /></"
    "div><p class=\"centered message\">[[ error_message | escape ]]</p><div class=\"centered\"><img src=\""
    "[% literal %]data:image/svg+xml;base64,PHN2ZyB4bWxucz0naHR0cDovL3d3dy53My5vcmcvMjAwMC9zdmcnIHdpZHRoP"
    "ScxMjAnIGhlaWdodD0nMjgnPjx0ZXh0IHg9JzYwJyB5PScyMScgZm9udC1mYW1pbHk9J0hlbHZldGljYSxBcmlhbCxzYW5zLXNlc"
    "mlmJyBmb250LXNpemU9JzIwJyBmb250LXdlaWdodD0nYm9sZCcgZmlsbD0nIzc3NycgdGV4dC1hbmNob3I9J21pZGRsZSc+TWFyc"
    "XVlZTwvdGV4dD48L3N2Zz4=[% /literal %]\" width=\"120\" height=\"28\" alt=\"Marquee\" /></div></div>";
}

// Passed to the bundle page as the value of `body`, so it holds only a style block and the
// elements that go inside a body tag. The style rules find their elements by id, so an id and its
// rule must be renamed together. The bytes E2 80 A6 are the ellipsis in UTF-8; a hex escape takes
// in any hex digit that follows it, so text added after it belongs in a new literal.
std::string_view MQResourceDefaults::bundlesBodyTemplate() {
    return
    "<style type=\"text/css\">body { width: 100%; margin: 0; padding: 0; background: #e6e6e6 url(data:ima"
    "ge/svg+xml;base64,PHN2ZyB4bWxucz0naHR0cDovL3d3dy53My5vcmcvMjAwMC9zdmcnIHdpZHRoPSc4JyBoZWlnaHQ9JzgnPj"
    "xyZWN0IHdpZHRoPSc4JyBoZWlnaHQ9JzgnIGZpbGw9JyNlNmU2ZTYnLz48cmVjdCB3aWR0aD0nNCcgaGVpZ2h0PSc0JyBmaWxsPS"
    "cjZGNkY2RjJy8+PHJlY3QgeD0nNCcgeT0nNCcgd2lkdGg9JzQnIGhlaWdodD0nNCcgZmlsbD0nI2RjZGNkYycvPjwvc3ZnPg==) "
    "repeat; }#bar { height: 39px; text-align: center; background: -webkit-gradient(linear, left top, lef"
    "t bottom, from(#8c8c8c), to(#555555)); background: linear-gradient(#8c8c8c, #555555); }#mqlogo { mar"
    "gin-top: 8px; }#load { width: 120px; margin: 4em auto 0 auto; padding: 12px 0; background: #333; col"
    "or: #fff; font: 12px Helvetica, Arial, sans-serif; text-align: center; border-radius: 10px; -webkit-"
    "border-radius: 10px; }</style><div id=\"bar\"><img id=\"mqlogo\" src=\"data:image/svg+xml;base64,PHN"
    "2ZyB4bWxucz0naHR0cDovL3d3dy53My5vcmcvMjAwMC9zdmcnIHdpZHRoPScxMDAnIGhlaWdodD0nMjQnPjx0ZXh0IHg9JzUwJyB"
    "5PScxOCcgZm9udC1mYW1pbHk9J0hlbHZldGljYSxBcmlhbCxzYW5zLXNlcmlmJyBmb250LXNpemU9JzE3JyBmb250LXdlaWdodD0"
    "nYm9sZCcgZmlsbD0nI2ZmZicgdGV4dC1hbmNob3I9J21pZGRsZSc+TWFycXVlZTwvdGV4dD48L3N2Zz4=\" width=\"100\" he"
    "ight=\"24\" alt=\"Marquee\" /></div><div id=\"load\"><img src=\"data:image/svg+xml;base64,PHN2ZyB4bW"
    "xucz0naHR0cDovL3d3dy53My5vcmcvMjAwMC9zdmcnIHdpZHRoPSczMicgaGVpZ2h0PSczMicgdmlld0JveD0nMCAwIDMyIDMyJz"
    "48Y2lyY2xlIGN4PScxNicgY3k9JzE2JyByPScxMicgZmlsbD0nbm9uZScgc3Ryb2tlPScjNTU1JyBzdHJva2Utd2lkdGg9JzQnLz"
    "48cGF0aCBkPSdNMTYgNGExMiAxMiAwIDAgMSAxMiAxMicgZmlsbD0nbm9uZScgc3Ryb2tlPScjZmZmJyBzdHJva2Utd2lkdGg9Jz"
    "QnIHN0cm9rZS1saW5lY2FwPSdyb3VuZCc+PGFuaW1hdGVUcmFuc2Zvcm0gYXR0cmlidXRlTmFtZT0ndHJhbnNmb3JtJyB0eXBlPS"
    "dyb3RhdGUnIGZyb209JzAgMTYgMTYnIHRvPSczNjAgMTYgMTYnIGR1cj0nMXMnIHJlcGVhdENvdW50PSdpbmRlZmluaXRlJy8+PC"
    "9wYXRoPjwvc3ZnPg==\" width=\"32\" height=\"32\" alt=\"\" /><br />Loading\xE2\x80\xA6" "</div>";
}

// MQResources renders this with two values, `token` and `body`. The onload attribute is in single
// quotes, so the double quotes that JSON puts around a string do not end it: token "0", used for
// the default page, gives window.bundleToken="0". That rendered page is cached in a file of its
// own, so a change here or in the loading screen does not alter one already stored.
std::string_view MQResourceDefaults::bundlesHtmlTemplate() {
    return
    "<html><head><meta name='viewport' content='initial-scale=1.0; maximum-scale=1.0; user-scalable=0;' /"
    "></head><body onload='window.bundleToken=[[ token | json_encode ]]' style='width:100%'>[[ body ]]</b"
    "ody></html>";
}

}  // namespace gw
