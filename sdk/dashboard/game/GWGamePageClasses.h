#pragma once
// Makes the game's pages, headers and cells known to the class registry so that the controller loader
// finds them by short name ("ChallengeList" → GWChallengeListController). The dashboard calls it once
// before it loads a page; safe to call again. It also makes the send and result pages the ones the
// challenge services open (GWSendChallengeController::install).
namespace gw {
void registerGamePageClasses();
}  // namespace gw
