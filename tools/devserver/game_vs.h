#pragma once
// The versus routes of the development game server: match-making ("VsMatch.Match", the push
// "VsMatch.MatchedPush", "VsBattle.Cancel"), per-uid coins and trophies, the match result
// ("VsBattle.Result" decides from the final report; "Profile.CoinPush" follows it and every
// "Login.Login") and the player's records of the matches it decided ("VsMatch.Records").
// Knobs make the result push come with the reply or an opponent quit, the search take long,
// the push come without opponents or with an avatar the game does not know.
#include "tools/devserver/dev_server.h"

#include "proto/vsmatch.pb.h"

#include <cstdint>
#include <map>
#include <vector>

namespace swish::devserver {

struct VsOpponentSpec {
    int32_t winingPower = 500;
    int32_t emojiPower = 100;
    int32_t itemPower = 100;
};

// What the versus routes do; change through VsSettings (any thread, before or during a run).
struct VsOptions {
    int64_t startCoins = 1000;             // every uid's coins before its first match
    std::vector<int32_t> prices = {100, 500, 2000, 5000, 20000};  // stakes of levels 1.. (VsLevelsData)
    std::vector<int32_t> modes = {9701, 9702, 9704, 9708};  // versus modes that can be matched
    double matchDelaySeconds = 2;          // from "VsMatch.Match" to "VsMatch.MatchedPush" (the search)
    std::vector<VsOpponentSpec> opponents = {VsOpponentSpec{}};  // one opponent per entry; none: an empty push
    int32_t opponentAvatarId = 0;          // > 0: every opponent wears this avatar id (else 2, 3, 4, 1 ...)
    // The search lasts until ReleaseVsSearch, however long (a timed search holds a test's manual
    // clock, which waits for the servers' timers).
    bool holdSearch = false;
    bool resultPushWithReply = false;      // a type-0 "VsBattle.ResultPush" follows the Result reply
    int quitPushAfterReports = 0;          // > 0: a type-1 push after that many round reports
};

// The state of one player as the versus routes keep it.
struct VsPlayerState {
    int64_t coins = 0;
    int32_t trophy = 0;
    int32_t mode = 0, level = 0;  // of the last match found
    bool searching = false;
    int reports = 0;              // round reports of the running match
    int32_t lastWin = 0;          // of the last decided match
    std::vector<VsMatch::Opponent> opponents;  // of the last match found
    std::map<int32_t, std::vector<VsMatch::Record>> records;  // decided matches by mode, oldest first
    int cancels = 0;              // "VsBattle.Cancel" requests
    std::string heldPush;         // the match of a held search
};

// Adds the routes to the server (called by DevServer::Start).
void AddVsRoutes(DevServer& server);
// The settings of the server's versus routes (made with the server's first Start).
VsOptions& VsSettings(DevServer& server);
// A copy of one player's versus state (a fresh player's when none yet).
VsPlayerState VsPlayer(DevServer& server, int64_t uid);
// Ends a held search: the match push goes out unless the search was cancelled; false when the
// player has no held search.
bool ReleaseVsSearch(DevServer& server, int64_t uid);
// Sets one player's coins (a balance below a stake makes "VsMatch.Match" answer 2).
void SetVsCoins(DevServer& server, int64_t uid, int64_t coins);

}  // namespace swish::devserver
