#pragma once
// The invitation headers' own text (the invite type's incentive, the compose page's title), which
// stands on the dashboard's grey checked pattern: white, bold, with a dark shadow, so that it reads on
// the pattern's light and dark squares alike.

namespace gw {

class Label;

void dressInviteHeaderText(Label* label);

}  // namespace gw
