/*
 * Writes or reads one score entry with the same calls: unset display text, custom data and post
 * key are skipped when writing but asked for when reading, and an attachment appears only as
 * has_blob.
 */
#include "sdk/services/scores/GWHighScoreBatchEntry.h"

namespace gw {

void GWHighScoreBatchEntry::serialize(GWISerializer* serializer) {
    serializer->io("leaderboard_id", leaderboardId);
    serializer->io("score", score);
    if (displayText || serializer->isReading()) serializer->io("display_text", displayText);
    if (customData || serializer->isReading()) serializer->io("custom_data", customData);
    bool hasBlob = blob.has_value();
    serializer->io("has_blob", hasBlob);
    if (gameCenterDate) serializer->io("gamecenter_timestamp", *gameCenterDate);
    if (postKey || serializer->isReading()) serializer->io("post_key", postKey);
}

}  // namespace gw
