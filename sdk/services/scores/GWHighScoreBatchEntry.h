#pragma once
// One score of a batch sent to the server: board, score, optional display text, custom data and
// attachment, and the time the same score was reported to Game Center. A batch is a vector of these,
// written as the series "high_scores" of elements "entry"; the form-parameter writer renders each
// entry as parameters high_scores[][leaderboard_id], high_scores[][score], ...

#include <optional>
#include <string>

#include "sdk/kernel/GWISerializer.h"
#include "sdk/kernel/GWPointer.h"
#include "sdk/kernel/GWSmartObject.h"

namespace gw {

class GWHighScoreBatchEntry : public GWSmartObject {
public:
    GWHighScoreBatchEntry() = default;
    GWHighScoreBatchEntry(std::string leaderboardId, long long score, GWNullableString displayText,
                          GWNullableString customData, std::optional<GWData> blob)
        : leaderboardId(std::move(leaderboardId)),
          displayText(std::move(displayText)),
          customData(std::move(customData)),
          blob(std::move(blob)),
          score(score) {}
    // Reads an entry back from `serializer` (the blob itself is not part of the stream).
    explicit GWHighScoreBatchEntry(GWISerializer* serializer) { serialize(serializer); }

    // "leaderboard_id", "score", "display_text" and "custom_data" when set, "has_blob",
    // "gamecenter_timestamp" (whole seconds since 1970) when a Game Center date is set, and "post_key"
    // when the entry has one.
    void serialize(GWISerializer* serializer);

    std::string leaderboardId;
    GWNullableString displayText;
    GWNullableString customData;
    std::optional<GWData> blob;
    std::optional<unsigned int> gameCenterDate;  // seconds since 1970
    // The key of this post of the score, the same each time the same post is sent again: the server
    // stores a score once per key, so a post whose reply was lost is not stored twice.
    GWNullableString postKey;
    long long score = 0;
};

using GWHighScoreBatch = std::vector<GWPointer<GWHighScoreBatchEntry>>;

}  // namespace gw
