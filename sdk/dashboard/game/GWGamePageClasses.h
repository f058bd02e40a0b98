#pragma once
// Makes the game's pages, headers and cells known to the class registry so that the controller loader
// finds them by short name ("ChallengeList" → GWChallengeListController), after the discovery area's
// (and so the social pages' and the shell's). The product calls it once before the SDK starts; runs
// once, safe to call again. It also makes the send and result pages the ones the
// challenge services open (GWSendChallengeController::install).
namespace gw {
void registerGamePageClasses();
}  // namespace gw
