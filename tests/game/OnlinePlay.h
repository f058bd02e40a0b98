#pragma once
// What the online game tests do as a player would: answer the sheet in front, and choose a move for
// the side to move (keen: a winning one, else a capture, else any; not keen: any that does not win
// while there is one).

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "game/ai/MoveList.h"
#include "game/rules/MovePlay.h"
#include "game/rules/Outcome.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/PopupPresenter.h"

namespace game_test {

// Sheets answered already (kept, so that a new sheet never takes an old one's address): they slide
// away on the view animations' clock, which the tests' frames do not drive, and may still be listed.
inline std::vector<gw::Ref<gw::ActionSheet>>& answeredSheets() {
    static std::vector<gw::Ref<gw::ActionSheet>> answered;
    return answered;
}

// The sheet or prompt in front that has not been answered, or null.
inline gw::ActionSheet* shownSheet() {
    auto& answered = answeredSheets();
    auto popups = gw::PopupPresenter::popups();
    for (auto it = popups.rbegin(); it != popups.rend(); ++it) {
        auto* sheet = dynamic_cast<gw::ActionSheet*>(*it);
        if (!sheet || !sheet->isVisible()) continue;
        if (std::none_of(answered.begin(), answered.end(), [&](const auto& a) { return a.get() == sheet; })) return sheet;
    }
    return nullptr;
}

// A finger on the button `index` of `sheet`.
inline void answer(gw::ActionSheet* sheet, int index) {
    answeredSheets().emplace_back(sheet);
    sheet->pressButton(index);
}

// A finger on the button titled `title` of the sheet in front; false when there is none such.
inline bool answer(const std::string& title) {
    gw::ActionSheet* sheet = shownSheet();
    if (!sheet) return false;
    for (int i = 0; i < sheet->numberOfButtons(); ++i)
        if (sheet->buttonTitleAtIndex(i) == title) {
            answer(sheet, i);
            return true;
        }
    return false;
}

inline gw::CBmove chooseMove(const gw::GameState& state, bool keen, std::mt19937& random) {
    gw::MoveList list;
    gw::GenerateMoves(state, list);
    EXPECT_GT(list.count, 0);
    std::vector<gw::CBmove> winning, capturing, others;
    for (const gw::CBmove& m : list) {
        gw::GameState after = state;
        gw::CBmove copy = m;
        gw::domoveAI(after, copy);
        (gw::CheckWin(after, state.turn) ? winning : m.killCount > 0 ? capturing : others).push_back(m);
    }
    auto any = [&](const std::vector<gw::CBmove>& from) { return from[random() % from.size()]; };
    if (keen) return !winning.empty() ? any(winning) : !capturing.empty() ? any(capturing) : any(others);
    if (!capturing.empty() || !others.empty()) {
        others.insert(others.end(), capturing.begin(), capturing.end());
        return any(others);
    }
    return any(winning);
}

}  // namespace game_test
