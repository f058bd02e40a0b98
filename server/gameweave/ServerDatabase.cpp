#include "server/gameweave/ServerDatabase.h"

#include <iterator>

namespace gw::server {
namespace {

// Each entry brings the schema from version (index) to version (index + 1).
const char* const kServerDatabaseSteps[] = {
    // 0 -> 1: consumers, players and their devices, OAuth tokens, usage statistics, settings that the
    // bootstrap reply carries, the activity feed and server notices.
    R"sql(
    CREATE TABLE consumers (
        consumer_key TEXT PRIMARY KEY,
        secret TEXT NOT NULL
    );
    CREATE TABLE users (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        name TEXT NOT NULL,
        profile_picture_url TEXT NOT NULL DEFAULT '',
        gamer_score INTEGER NOT NULL DEFAULT 0,
        has_set_name INTEGER NOT NULL DEFAULT 0,
        chat_enabled INTEGER NOT NULL DEFAULT 1,
        share_location INTEGER NOT NULL DEFAULT 0,
        created_at INTEGER NOT NULL
    );
    CREATE TABLE devices (
        udid TEXT NOT NULL,
        user_id INTEGER NOT NULL REFERENCES users(id),
        hardware_version TEXT NOT NULL DEFAULT '',
        os_version TEXT NOT NULL DEFAULT '',
        device_token TEXT,
        apns_environment TEXT,
        last_bootstrap_at INTEGER NOT NULL,
        PRIMARY KEY (udid, user_id)
    );
    CREATE TABLE tokens (
        token TEXT PRIMARY KEY,
        secret TEXT NOT NULL,
        kind TEXT NOT NULL CHECK (kind IN ('request', 'access')),
        consumer_key TEXT NOT NULL,
        user_id INTEGER,
        authorized INTEGER NOT NULL DEFAULT 0,
        session_handle TEXT,
        expires_at INTEGER NOT NULL DEFAULT 0
    );
    CREATE TABLE user_stats (
        user_id INTEGER PRIMARY KEY REFERENCES users(id),
        total_dashboard_duration INTEGER NOT NULL DEFAULT 0,
        total_dashboard_launches INTEGER NOT NULL DEFAULT 0,
        total_game_session_duration INTEGER NOT NULL DEFAULT 0,
        total_game_sessions INTEGER NOT NULL DEFAULT 0,
        total_online_game_sessions INTEGER NOT NULL DEFAULT 0
    );
    CREATE TABLE settings (
        name TEXT PRIMARY KEY,
        value TEXT NOT NULL
    );
    CREATE TABLE activities (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        user_id INTEGER NOT NULL,
        element TEXT NOT NULL,
        fields_xml TEXT NOT NULL,
        created_at INTEGER NOT NULL
    );
    CREATE INDEX activities_by_user ON activities (user_id, element, id);
    CREATE TABLE server_notices (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        user_id INTEGER NOT NULL,
        fields_xml TEXT NOT NULL,
        delivered INTEGER NOT NULL DEFAULT 0
    );
    )sql",
    // 1 -> 2: abuse reports and the players' shared locations.
    R"sql(
    CREATE TABLE abuse_flags (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        reporter_id INTEGER NOT NULL,
        user_id INTEGER NOT NULL,
        abuse_type TEXT NOT NULL,
        flaggable_id TEXT,
        flaggable_type TEXT,
        created_at INTEGER NOT NULL
    );
    CREATE TABLE user_locations (
        user_id INTEGER PRIMARY KEY REFERENCES users(id),
        latitude TEXT NOT NULL,
        longitude TEXT NOT NULL,
        allowed INTEGER NOT NULL,
        updated_at INTEGER NOT NULL
    );
    )sql",
    // 2 -> 3: leaderboards and the scores posted to them; achievements and each player's progress.
    R"sql(
    CREATE TABLE leaderboards (
        id INTEGER PRIMARY KEY,
        name TEXT NOT NULL,
        descending INTEGER NOT NULL DEFAULT 1,
        allow_lower INTEGER NOT NULL DEFAULT 0,
        is_aggregate INTEGER NOT NULL DEFAULT 0,
        active INTEGER NOT NULL DEFAULT 1,
        visible INTEGER NOT NULL DEFAULT 1,
        start_version TEXT NOT NULL,
        end_version TEXT NOT NULL
    );
    CREATE TABLE high_scores (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        leaderboard_id INTEGER NOT NULL,
        user_id INTEGER NOT NULL,
        score INTEGER NOT NULL,
        display_text TEXT,
        custom_data TEXT,
        created_at INTEGER NOT NULL
    );
    CREATE INDEX high_scores_by_board ON high_scores (leaderboard_id, score);
    CREATE TABLE achievements (
        id INTEGER PRIMARY KEY,
        title TEXT NOT NULL,
        description TEXT NOT NULL,
        gamerscore INTEGER NOT NULL DEFAULT 0,
        position INTEGER NOT NULL DEFAULT 0,
        start_version TEXT NOT NULL,
        end_version TEXT NOT NULL
    );
    CREATE TABLE achievement_progress (
        user_id INTEGER NOT NULL,
        achievement_id INTEGER NOT NULL,
        percent TEXT NOT NULL,
        raises INTEGER NOT NULL DEFAULT 0,
        updated_at INTEGER NOT NULL,
        PRIMARY KEY (user_id, achievement_id)
    );
    )sql",
    // 3 -> 4: the players' cloud-storage blobs (kept as sent) and the storage provider's bucket; forum
    // topics, discussions (also announcements and conversations), posts and subscriptions; chat rooms
    // and who is in them; the ticker; devices' push-notification tokens;
    // challenge definitions, challenges and their recipients' copies.
    R"sql(
    CREATE TABLE cloud_stores (
        user_id INTEGER NOT NULL,
        key TEXT NOT NULL,
        blob BLOB NOT NULL,
        updated_at INTEGER NOT NULL,
        PRIMARY KEY (user_id, key)
    );
    CREATE TABLE storage_objects (
        key TEXT PRIMARY KEY,
        content BLOB NOT NULL
    );
    CREATE TABLE forum_topics (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        application_id INTEGER NOT NULL,
        parent_id INTEGER NOT NULL DEFAULT 0,
        name TEXT NOT NULL
    );
    CREATE TABLE discussions (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        kind TEXT NOT NULL,
        topic_id INTEGER NOT NULL DEFAULT 0,
        application_id INTEGER NOT NULL DEFAULT 0,
        from_developer INTEGER NOT NULL DEFAULT 0,
        user_id INTEGER NOT NULL,
        other_user_id INTEGER NOT NULL DEFAULT 0,
        subject TEXT NOT NULL,
        created_at INTEGER NOT NULL,
        updated_at INTEGER NOT NULL,
        locked INTEGER NOT NULL DEFAULT 0,
        sticky INTEGER NOT NULL DEFAULT 0,
        important INTEGER NOT NULL DEFAULT 0,
        linked_client_application_id TEXT NOT NULL DEFAULT ''
    );
    CREATE INDEX discussions_by_topic ON discussions (kind, topic_id, updated_at);
    CREATE TABLE posts (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        discussion_id INTEGER NOT NULL,
        user_id INTEGER NOT NULL,
        body TEXT NOT NULL,
        created_at INTEGER NOT NULL
    );
    CREATE INDEX posts_by_discussion ON posts (discussion_id, id);
    CREATE TABLE subscriptions (
        user_id INTEGER NOT NULL,
        discussion_id INTEGER NOT NULL,
        last_viewed_at INTEGER NOT NULL,
        PRIMARY KEY (user_id, discussion_id)
    );
    CREATE TABLE chat_room_definitions (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        room_name TEXT NOT NULL,
        room_type TEXT NOT NULL
    );
    CREATE TABLE chat_room_instances (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        definition_id INTEGER NOT NULL,
        name TEXT NOT NULL,
        max_users INTEGER NOT NULL DEFAULT 0
    );
    CREATE TABLE chat_members (
        user_id INTEGER PRIMARY KEY,
        instance_id INTEGER NOT NULL,
        joined_at INTEGER NOT NULL
    );
    CREATE TABLE tickers (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        message TEXT NOT NULL,
        date TEXT NOT NULL
    );
    CREATE TABLE push_tokens (
        user_id INTEGER NOT NULL,
        udid TEXT NOT NULL,
        token TEXT NOT NULL,
        environment TEXT NOT NULL,
        PRIMARY KEY (user_id, udid)
    );
    CREATE TABLE challenge_definitions (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        application_id INTEGER NOT NULL,
        name TEXT NOT NULL,
        image_url TEXT NOT NULL DEFAULT '',
        multi_attempt INTEGER NOT NULL DEFAULT 0
    );
    CREATE TABLE challenges (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        definition_id INTEGER NOT NULL,
        challenger_id INTEGER NOT NULL,
        description TEXT NOT NULL,
        hidden_text TEXT NOT NULL,
        user_message TEXT NOT NULL,
        data BLOB NOT NULL,
        response_to INTEGER NOT NULL DEFAULT 0,
        created_at INTEGER NOT NULL
    );
    CREATE TABLE challenges_users (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        challenge_id INTEGER NOT NULL,
        user_id INTEGER NOT NULL,
        result TEXT NOT NULL DEFAULT '',
        result_text TEXT NOT NULL DEFAULT '',
        completed INTEGER NOT NULL DEFAULT 0,
        viewed INTEGER NOT NULL DEFAULT 0,
        attempts INTEGER NOT NULL DEFAULT 0,
        ignored INTEGER NOT NULL DEFAULT 0
    );
    )sql",
    // 4 -> 5: the social graph and what the player's profile shows: who follows whom, the
    // players' network credentials and uploaded pictures, their settings and newsletter
    // subscriptions, the games of the network and who plays them, the discovery pages, invitations
    // and their definitions, and social notifications.
    R"sql(
    CREATE TABLE follows (
        follower_id INTEGER NOT NULL,
        followed_id INTEGER NOT NULL,
        created_at INTEGER NOT NULL,
        PRIMARY KEY (follower_id, followed_id)
    );
    CREATE INDEX follows_by_followed ON follows (followed_id, follower_id);
    CREATE TABLE social_profiles (
        user_id INTEGER PRIMARY KEY,
        online INTEGER NOT NULL DEFAULT 0,
        profile_picture_source TEXT NOT NULL DEFAULT '',
        last_played_application_id INTEGER NOT NULL DEFAULT 0
    );
    CREATE TABLE users_credentials (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        user_id INTEGER NOT NULL,
        credential_type TEXT NOT NULL CHECK (credential_type IN ('http_basic', 'twitter', 'plazaconnect')),
        profile_picture_url TEXT NOT NULL DEFAULT '',
        profile_picture_updated_at TEXT NOT NULL DEFAULT '',
        has_global_permissions INTEGER NOT NULL DEFAULT 0,
        UNIQUE (user_id, credential_type)
    );
    CREATE TABLE profile_pictures (
        user_id INTEGER PRIMARY KEY,
        version INTEGER NOT NULL,
        content BLOB NOT NULL
    );
    CREATE TABLE setting_definitions (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        key TEXT NOT NULL UNIQUE,
        name TEXT NOT NULL,
        value_type TEXT NOT NULL,
        default_value TEXT NOT NULL
    );
    CREATE TABLE user_settings (
        user_id INTEGER NOT NULL,
        setting_id INTEGER NOT NULL,
        value TEXT NOT NULL,
        PRIMARY KEY (user_id, setting_id)
    );
    CREATE TABLE newsletter_subscriptions (
        user_id INTEGER NOT NULL,
        application_id INTEGER NOT NULL,
        PRIMARY KEY (user_id, application_id)
    );
    CREATE TABLE applications (
        id INTEGER PRIMARY KEY,
        name TEXT NOT NULL,
        short_name TEXT NOT NULL,
        developer_id INTEGER NOT NULL DEFAULT 0,
        icon_url TEXT NOT NULL DEFAULT '',
        price TEXT NOT NULL DEFAULT '',
        itunes_id TEXT NOT NULL DEFAULT '',
        current_version TEXT NOT NULL DEFAULT '',
        description_brief TEXT NOT NULL DEFAULT '',
        description_extended TEXT NOT NULL DEFAULT '',
        total_gamerscore INTEGER NOT NULL DEFAULT 0,
        has_chat_rooms INTEGER NOT NULL DEFAULT 0,
        has_leaderboards INTEGER NOT NULL DEFAULT 0,
        has_challenges INTEGER NOT NULL DEFAULT 0,
        has_achievements INTEGER NOT NULL DEFAULT 0,
        has_ipurchase INTEGER NOT NULL DEFAULT 0,
        suggestions_topic_id INTEGER NOT NULL DEFAULT 0,
        has_featured_application INTEGER NOT NULL DEFAULT 0
    );
    CREATE TABLE application_players (
        user_id INTEGER NOT NULL,
        application_id INTEGER NOT NULL,
        gamerscore INTEGER NOT NULL DEFAULT 0,
        achievements_score INTEGER NOT NULL DEFAULT 0,
        challenges_score INTEGER NOT NULL DEFAULT 0,
        leaderboards_score INTEGER NOT NULL DEFAULT 0,
        favorite INTEGER NOT NULL DEFAULT 0,
        review TEXT NOT NULL DEFAULT '',
        last_played_at INTEGER NOT NULL DEFAULT 0,
        PRIMARY KEY (user_id, application_id)
    );
    CREATE TABLE discovery_items (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        page TEXT NOT NULL,
        position INTEGER NOT NULL,
        kind TEXT NOT NULL CHECK (kind IN ('category', 'image_hyperlink', 'news_item', 'game')),
        title TEXT NOT NULL DEFAULT '',
        subtext TEXT NOT NULL DEFAULT '',
        secondary_text TEXT NOT NULL DEFAULT '',
        icon_url TEXT NOT NULL DEFAULT '',
        image_url TEXT NOT NULL DEFAULT '',
        seconds_to_display TEXT NOT NULL DEFAULT '',
        target_action TEXT NOT NULL DEFAULT '',
        target_title TEXT NOT NULL DEFAULT '',
        target_ipurchase_id TEXT NOT NULL DEFAULT '',
        placement TEXT NOT NULL DEFAULT '',
        application_id INTEGER NOT NULL DEFAULT 0
    );
    CREATE INDEX discovery_items_by_page ON discovery_items (page, position);
    CREATE TABLE invite_definitions (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        application_id INTEGER NOT NULL,
        invite_identifier TEXT NOT NULL UNIQUE,
        is_primary INTEGER NOT NULL DEFAULT 0,
        sender_parameter TEXT NOT NULL DEFAULT '',
        receiver_parameter TEXT NOT NULL DEFAULT '',
        invite_icon_url TEXT NOT NULL DEFAULT '',
        developer_message TEXT NOT NULL DEFAULT '',
        receiver_notification TEXT NOT NULL DEFAULT '',
        sender_notification TEXT NOT NULL DEFAULT '',
        sender_incentive_text TEXT NOT NULL DEFAULT '',
        suggested_sender_message TEXT NOT NULL DEFAULT ''
    );
    CREATE TABLE invites (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        definition_id INTEGER NOT NULL,
        sender_id INTEGER NOT NULL,
        receiver_id INTEGER NOT NULL DEFAULT 0,
        channel TEXT NOT NULL CHECK (channel IN ('network', 'sms', 'email')),
        address TEXT NOT NULL DEFAULT '',
        user_message TEXT NOT NULL DEFAULT '',
        state TEXT NOT NULL DEFAULT 'pending',
        viewed INTEGER NOT NULL DEFAULT 0,
        created_at INTEGER NOT NULL
    );
    CREATE INDEX invites_by_receiver ON invites (receiver_id, id);
    CREATE TABLE social_notifications (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        user_id INTEGER NOT NULL,
        message TEXT NOT NULL,
        image_type TEXT NOT NULL DEFAULT '',
        image_name TEXT NOT NULL DEFAULT '',
        image_id TEXT NOT NULL DEFAULT '',
        url TEXT NOT NULL DEFAULT '',
        created_at INTEGER NOT NULL
    );
    CREATE TABLE notification_images (
        application_id INTEGER NOT NULL,
        name TEXT NOT NULL,
        url TEXT NOT NULL,
        PRIMARY KEY (application_id, name)
    );
    )sql",
    // 5 -> 6: score attachments (the storage key a score's blob is uploaded under, cleared when the
    // storage has lost it) and where a score was made.
    R"sql(
    ALTER TABLE high_scores ADD COLUMN blob_key TEXT;
    ALTER TABLE high_scores ADD COLUMN latitude TEXT;
    ALTER TABLE high_scores ADD COLUMN longitude TEXT;
    CREATE INDEX high_scores_by_user ON high_scores (user_id, leaderboard_id);
    )sql",
    // 6 -> 7: the turn-based games each application defines, with the game's own definition.
    R"sql(
    CREATE TABLE multiplayer_game_definitions (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        application_id INTEGER NOT NULL,
        name TEXT NOT NULL,
        image_url TEXT NOT NULL DEFAULT '',
        max_turn_seconds INTEGER NOT NULL
    );
    INSERT INTO multiplayer_game_definitions (application_id, name, max_turn_seconds) VALUES (1, 'brainloafNormal', 86400);
    )sql",
    // 7 -> 8: the players' credentials (passwords only as salted hashes), the devices that logged in
    // with one and wait for their next bootstrap, and the mail the server sent (password resets).
    R"sql(
    CREATE TABLE credentials (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        user_id INTEGER NOT NULL REFERENCES users(id),
        type TEXT NOT NULL,
        identifier TEXT NOT NULL,
        salt TEXT NOT NULL,
        iterations INTEGER NOT NULL,
        password_hash TEXT NOT NULL DEFAULT '',
        extended INTEGER NOT NULL DEFAULT 0,
        created_at INTEGER NOT NULL,
        UNIQUE (type, identifier)
    );
    CREATE INDEX credentials_by_user ON credentials (user_id, type);
    CREATE TABLE device_logins (
        udid TEXT PRIMARY KEY,
        user_id INTEGER NOT NULL
    );
    CREATE TABLE mail_outbox (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        address TEXT NOT NULL,
        subject TEXT NOT NULL,
        body TEXT NOT NULL,
        sent_at INTEGER NOT NULL
    );
    )sql",
    // 8 -> 9: an achievement's picture (an address, or a path below the server root).
    R"sql(
    ALTER TABLE achievements ADD COLUMN icon_url TEXT NOT NULL DEFAULT '';
    )sql",
    // 9 -> 10: the key a client gave each score it posted, so that the same post sent again (its reply
    // was lost) answers the score stored the first time instead of storing it twice.
    R"sql(
    CREATE TABLE score_posts (
        user_id INTEGER NOT NULL,
        post_key TEXT NOT NULL,
        score_id INTEGER NOT NULL,
        PRIMARY KEY (user_id, post_key)
    );
    )sql",
    // 10 -> 11: password resets by a one-time link (the mail holds the link, the table only the digest
    // of its token); the mails of older servers that held a new password in clear go.
    R"sql(
    CREATE TABLE password_resets (
        token_digest TEXT PRIMARY KEY,
        credential_id INTEGER NOT NULL,
        expires_at INTEGER NOT NULL
    );
    CREATE INDEX password_resets_by_credential ON password_resets (credential_id);
    DELETE FROM mail_outbox WHERE subject = 'Your new Gameweave password';
    )sql",
    // 11 -> 12: the banners of the discovery pages are this server's own pictures (a path below its
    // root), no longer an image host's that never answers.
    R"sql(
    UPDATE discovery_items SET image_url = 'images/banners/' || substr(image_url, length('http://images.gameweave.invalid/banners/') + 1)
        WHERE image_url LIKE 'http://images.gameweave.invalid/banners/%';
    )sql",
    // 12 -> 13: the games' icons and the pictures of the discovery index's rows are this server's own
    // too. The categories all named one picture before; each now shows the page it opens. A game row
    // shows its game's icon and keeps none of its own.
    R"sql(
    UPDATE applications SET icon_url = 'images/icons/' || lower(substr(icon_url, length('http://images.gameweave.invalid/icons/') + 1))
        WHERE icon_url LIKE 'http://images.gameweave.invalid/icons/%';
    UPDATE discovery_items SET icon_url = 'images/discovery/' || target_action || '.png'
        WHERE kind = 'category' AND icon_url = 'http://images.gameweave.invalid/discovery/category.png'
        AND target_action IN ('puzzles', 'strategy', 'action', 'friends_play');
    UPDATE discovery_items SET icon_url = 'images/discovery/news.png'
        WHERE kind = 'news_item' AND icon_url = 'http://images.gameweave.invalid/discovery/news_item.png';
    UPDATE discovery_items SET icon_url = ''
        WHERE kind = 'game' AND icon_url = 'http://images.gameweave.invalid/discovery/game.png';
    )sql",
    // 13 -> 14: the scores seeded on the game's board of online victories are bare numbers, as the
    // game posts its own; the texts "<score> points" of older worlds go.
    R"sql(
    UPDATE high_scores SET display_text = NULL WHERE leaderboard_id = 463844 AND display_text = score || ' points';
    )sql",
    // 14 -> 15: the key a client gave each post it made to a discussion (a conversation's message), so
    // that the same post sent again (its reply was lost) answers the post stored the first time. (A
    // database set back to an older version runs it again.)
    R"sql(
    CREATE TABLE IF NOT EXISTS post_keys (
        user_id INTEGER NOT NULL,
        post_key TEXT NOT NULL,
        post_id INTEGER NOT NULL,
        PRIMARY KEY (user_id, post_key)
    );
    )sql",
    // 15 -> 16: storage grants spent by their upload, each kept until it expires, so that a grant
    // proves one upload only.
    R"sql(
    CREATE TABLE IF NOT EXISTS storage_grants_spent (
        grant_id TEXT PRIMARY KEY,
        expires_at INTEGER NOT NULL
    );
    CREATE INDEX IF NOT EXISTS storage_grants_spent_by_expiry ON storage_grants_spent (expires_at);
    )sql",
    // 16 -> 17: each version of a stored object is a row of its own whose id is never used again (a
    // reader that began on one version reads no other), and the bucket's signing secret is kept, so
    // that the grants the server gave stay good across its restarts. (A database set back to an older
    // version runs it again.)
    R"sql(
    CREATE TABLE storage_object_versions (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        key TEXT NOT NULL UNIQUE,
        content BLOB NOT NULL
    );
    INSERT INTO storage_object_versions (key, content) SELECT key, content FROM storage_objects;
    DROP TABLE storage_objects;
    ALTER TABLE storage_object_versions RENAME TO storage_objects;
    CREATE TABLE IF NOT EXISTS storage_secret (
        id INTEGER PRIMARY KEY CHECK (id = 1),
        secret TEXT NOT NULL
    );
    )sql",
};
static_assert(std::size(kServerDatabaseSteps) == ServerDatabase::kSchemaVersion);

}  // namespace

ServerDatabase::ServerDatabase(const std::string& path) : SqliteDatabase(path) { upgradeSchema(kServerDatabaseSteps); }

}  // namespace gw::server
