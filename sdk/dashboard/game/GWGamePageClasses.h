#pragma once
// Makes the game's pages, headers and cells known to the class registry so that the controller loader
// finds them by short name ("ChallengeList" → GWChallengeListController). The dashboard calls it once
// before it loads a page; safe to call again.
namespace gw {
void registerGamePageClasses();
}  // namespace gw
