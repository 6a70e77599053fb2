#pragma once
// VsController: the versus session, one for the whole run, kept across scene loads (a second
// copy destroys itself). It holds the opponents of the coming or running match (the scripts
// empty and fill the list after the server matched the player; the match scene shares the same
// list object), sends the match's four requests over the game-server session and hands their
// replies and the result push to the live match scene controller. It also makes a
// participant's player figure, dressed as its record says.
//
// Records from the server are checked on entry: a uid of 0 or below or one already listed is
// refused, a winning power above the scale is cut to its top, negative emoji and item powers
// read as 0 and an empty ball list as [1].
#include "src/gamevs/vs_player_data.h"

#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace swish {

class BasketballPlayer;
class GameVsController;

class VsController : public engine::Component {
public:
    using PlayerList = std::vector<VsPlayerData>;

    static inline engine::Ref<VsController> instance;
    // A versus mode the scripts ask for once the player has signed in (`swish --vs MODE`); 0: none.
    static inline int32_t autoMatchMode = 0;

    uint64_t matchId = 0;  // sent in the resync request; nothing assigns it

    uint64_t MatchId() const { return matchId; }
    const PlayerList& OtherPlayers() const { return *otherPlayers_; }
    // The list object itself: holders see every later reset and fill.
    const std::shared_ptr<PlayerList>& SharedOtherPlayers() const { return otherPlayers_; }

    // ---- requests (fire and forget; the replies find the match scene when they come) ----
    void StartReq(int32_t vsType, int32_t isTutorial);
    void InterResultReq(int32_t roundsRemain, const std::vector<VsPlayerResult>& results);
    void ResultReq(int32_t roundsRemain, const std::vector<VsPlayerResult>& results);
    void SyncReq();

    // ---- opponents ----
    // False (logged) for a uid of 0 or below or one already in the list.
    bool AddPlayerData(VsPlayerData data);
    void ResetData();

    // The figure of a participant: the record's player and dresses, or (no record) the local
    // player's selected figure dressed from the profile. Made at the scene root.
    static BasketballPlayer* CreateBasketballPlayer(const VsPlayerData* playerData);
    // The local player's selected figure ("selected_player" when owned, else 1).
    static int32_t LocalPlayerId();

    // ---- reply and push handlers ----
    void OnStartRet(const std::string& body);
    void OnInterResultRet(const std::string& body);
    void OnResultRet(const std::string& body);
    void OnSyncRet(const std::string& body);
    void OnPushResult(const std::string& body);

    void Awake() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<VsController>& c);

private:
    void SendReport(const char* route, int32_t roundsRemain, const std::vector<VsPlayerResult>& results, bool final);
    bool registered_ = false;
    std::shared_ptr<PlayerList> otherPlayers_ = std::make_shared<PlayerList>();
};

}  // namespace swish
