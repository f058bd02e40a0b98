#pragma once
// What turning one of the player's settings on or off changes on this device, beside the value the
// server keeps:
//
//   "location"              on: share the location (distance unit 0) and start the tracker;
//                           off: distance unit 1, the tracker dropped
//   "plazastream"           on, without a Plaza credential: the Plaza login page, as an added credential
//   "twitterstream"         on, without a Twitter credential: the Twitter login page, the same way
//   "presence"              on: the presence connection opens; off: it closes
//   "newsletter_open_weave" on, without an e-mail and password credential: the page that creates one,
//                           and an alert saying why
//
// Pages open on the active navigation controller, animated. Any other key changes nothing here.
// Main thread only.

namespace gw {

class GWUserSetting;

class GWUserSettingDelegate {
public:
    static void settingValueToggled(const GWUserSetting& setting, bool value);
};

}  // namespace gw
