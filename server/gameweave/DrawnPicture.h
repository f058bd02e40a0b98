#pragma once
// A picture the server draws from fixed inputs (an icon, a banner, an achievement's picture), drawn
// the first time it is asked for and kept: its PNG is the same bytes every time, and drawing it costs
// milliseconds of CPU that a request for it would otherwise pay again. Asked for from many threads
// at once, it is drawn by the first; the others wait for that drawing.

#include <functional>
#include <mutex>
#include <string>

namespace gw::server {

class DrawnPicture {
public:
    // The PNG, drawn by `draw` on the first call.
    const std::string& png(const std::function<std::string()>& draw) {
        std::call_once(mOnce, [&] { mPng = draw(); });
        return mPng;
    }

private:
    std::once_flag mOnce;
    std::string mPng;
};

}  // namespace gw::server
