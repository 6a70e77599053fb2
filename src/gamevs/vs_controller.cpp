/*
 * Keeps the list of opponents for a match, builds the players' figures and carries the match's
 * messages to and from the server. Requests go out through the network manager with a callback
 * into the matching reply handler, and the handlers pass the outcome to whichever GameVsController
 * exists at that moment. One instance lives across scene loads and listens for the pushed result
 * from Awake until OnDestroy. A final report that gets no usable answer is turned into
 * ResultNotReceived, so the match hears about failure as well as success.
 */
#include "src/gamevs/vs_controller.h"

#include "src/common/time_manager.h"
#include "src/config/orvo_game_config.h"
#include "src/data/data_bplayer.h"
#include "src/game/basketball_player.h"
#include "src/gamevs/game_vs_controller.h"
#include "src/network/network_manager.h"
#include "src/shop/bplayer_decor_config.h"
#include "src/shop/bplayer_select.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/scene/player_prefs.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_loader.h"

#include "proto/vsbattle.pb.h"

#include <algorithm>

namespace swish {
namespace {

// Registration and removal both use this route, so the two cannot drift apart.
constexpr const char* kResultPush = "VsBattle.ResultPush";

// The settings service's selected player ("selected_player", 1 when not owned); the settings
// service itself is not built yet.
int32_t SelectedPlayer() {
    int32_t id = engine::PlayerPrefs::GetInt("selected_player", 1);
    return DataBplayer::getInstance().hasPlayer(id) ? id : 1;
}

// Records from the server are not trusted: powers outside their scale would give no sensible
// aim (the error spread needs 1050 - power >= 0) and an empty ball list has no look.
void Sanitize(VsPlayerData& d) {
    if (d.winingPower > static_cast<int32_t>(VsPlayerData::MAX_WIN_POWER))
        d.winingPower = static_cast<int32_t>(VsPlayerData::MAX_WIN_POWER);
    d.emojiPower = std::max(d.emojiPower, 0);
    d.itemPower = std::max(d.itemPower, 0);
    if (d.ballIds.empty()) d.ballIds = {1};
}

}  // namespace

// The first instance wins. A second one destroys its own object and returns before registering, so
// registered_ stays false and its OnDestroy leaves the first one's handler and instance alone.
void VsController::Awake() {
    if (instance && instance.get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    instance = this;
    // The root is kept, not just this object, so the whole hierarchy above it survives a scene
    // load.
    engine::KeepAcrossLoads(transform()->root()->gameObject());
    if (NetworkManagerC* net = NetworkManagerC::instance.get()) {
        net->RegisterPushHandler(kResultPush, PushDelegate::Bind(this, &VsController::OnPushResult));
        registered_ = true;
    } else {
        engine::Log::Warn("VsController.Awake no network session: the result push is not heard");
    }
}

void VsController::OnDestroy() {
    // The network manager may be gone by now, so it is fetched again rather than remembered from
    // Awake. The delegate is bound to the same object and method as the registered one.
    if (registered_)
        if (NetworkManagerC* net = NetworkManagerC::instance.get())
            net->RemovePushHandler(kResultPush, PushDelegate::Bind(this, &VsController::OnPushResult));
    if (instance.get() == this) instance = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Opponents

bool VsController::AddPlayerData(VsPlayerData data) {
    if (data.Uid <= 0) {
        engine::Log::Error("VsController.AddPlayerData refused uid {0}: opponents have server uids above 0", data.Uid);
        return false;
    }
    for (const auto& d : *otherPlayers_)
        if (d.Uid == data.Uid) {
            engine::Log::Error("VsController.AddPlayerData refused uid {0}: already in the match", data.Uid);
            return false;
        }
    Sanitize(data);
    otherPlayers_->push_back(std::move(data));
    return true;
}

// Empties the list in place; the list object itself stays the same.
void VsController::ResetData() { otherPlayers_->clear(); }

int32_t VsController::LocalPlayerId() { return SelectedPlayer(); }

// A null record means the local player: the id then comes from the saved selection and the clothes
// from BplayerSelect. The result is null when no template loads, when instantiation fails or when
// the figure has no BasketballPlayer component, so callers have to check it.
BasketballPlayer* VsController::CreateBasketballPlayer(const VsPlayerData* playerData) {
    const int32_t playerId = playerData ? playerData->playerId : SelectedPlayer();
    engine::Log::Info("VsController.CreateBasketballPlayer player {0}", playerId);
    OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    // The configuration is asked only once it has finished loading. For id 7 the order is the
    // configuration's entry, then the file player_7, then player_1 as the last resort.
    auto t = cfg && cfg->finishedLoad ? cfg->getPlayerById(playerId) : nullptr;
    // Without the configuration (a scene played on its own) the template file of that id.
    if (!t) t = engine::Resources::Load<engine::Template>("Templates/Players/player_" + std::to_string(playerId));
    if (!t) t = engine::Resources::Load<engine::Template>("Templates/Players/player_1");
    if (!t) {
        engine::Log::Error("VsController.CreateBasketballPlayer no player template for {0}", playerId);
        return nullptr;
    }
    engine::GameObject* go = engine::Instantiate(t);
    if (!go) return nullptr;
    if (!playerData) {
        BplayerSelect::ApplyDress(go, playerId);
    } else if (auto* decor = go->GetComponent<BplayerDecorConfig>()) {
        // Each entry pairs a dress type with an item id. Types outside these four are skipped, and
        // a figure without the decor component keeps its template look.
        for (const auto& [type, id] : playerData->playerDresses) {
            switch (static_cast<BplayerDressType>(type)) {
                case BplayerDressType::CLOTHES: decor->ChangeClothes(id); break;
                case BplayerDressType::SHOES: decor->ChangeShoes(id); break;
                case BplayerDressType::HAIR: decor->ChangeHair(id); break;
                case BplayerDressType::SKIN: decor->ChangeSkin(id); break;
                default: break;
            }
        }
    }
    return go->GetComponent<BasketballPlayer>();
}

// ---------------------------------------------------------------------------------------------
// Requests

void VsController::StartReq(int32_t vsType, int32_t isTutorial) {
    NetworkManagerC* net = NetworkManagerC::instance.get();
    if (!net) return;
    VsBattle::StartReq msg;
    msg.set_type(vsType);
    msg.set_istutorial(isTutorial);
    net->Request("VsBattle.Start", this, msg, RespHandler([this](const std::string& b) { OnStartRet(b); }));
}

// Progress report during a match: if it cannot be sent or fails, the match is not told, unlike
// with ResultReq.
void VsController::InterResultReq(int32_t roundsRemain, const std::vector<VsPlayerResult>& results) {
    SendReport("VsBattle.InterResult", roundsRemain, results, false);
}

void VsController::ResultReq(int32_t roundsRemain, const std::vector<VsPlayerResult>& results) {
    SendReport("VsBattle.Result", roundsRemain, results, true);
}

// Builds and sends both kinds of report. With final set, a missing session or a failed request
// reaches the match through ResultNotReceived; otherwise a missing session is only logged.
void VsController::SendReport(const char* route, int32_t roundsRemain, const std::vector<VsPlayerResult>& results,
                              bool final) {
    GameVsController* match = GameVsController::instance.get();
    // Generic because the two requests are separate generated types that share these fields. Used
    // items come from the match's tally for the uid; without a match or a tally the line goes out
    // with no items.
    auto fill = [&](auto& msg) {
        for (const VsPlayerResult& r : results) {
            common::VsPlayerInterResult* line = msg.add_results();
            line->set_uid(r.uid);
            line->set_score(r.score);
            if (const auto* tally = match ? match->GetUsedItems(static_cast<int64_t>(r.uid)) : nullptr)
                for (const auto& [itemId, count] : *tally) {
                    common::VsPlayerInterItem* item = line->add_items();
                    item->set_itemid(itemId);
                    item->set_itemnum(count);
                }
            line->set_shoot(r.shoot);
            line->set_goal(r.goal);
            line->set_remain(r.remain);
        }
        // roundsRemain must not be negative: the cast would turn -1 into 4294967295.
        msg.set_roundsremain(static_cast<uint32_t>(roundsRemain));
    };
    NetworkManagerC* net = NetworkManagerC::instance.get();
    if (!net) {
        engine::Log::Error("VsController.SendReport {0}: no network session", route);
        if (final && match) match->ResultNotReceived("no network session");
        return;
    }
    if (final) {
        VsBattle::ResultReq msg;
        fill(msg);
        net->Request(route, this, msg, RespHandler([this](const std::string& b) { OnResultRet(b); }),
                     FailHandler([](NetworkRequester&, const std::string& why) {
                         // The match is looked up again when the failure arrives, because the one
                         // that sent the report may have been destroyed in the meantime.
                         if (GameVsController* m = GameVsController::instance.get()) m->ResultNotReceived(why);
                     }));
        // Told only after the request has been handed to the network manager, and only for the
        // final report.
        if (match) match->OnFinalReportSent();
    } else {
        VsBattle::InterResultReq msg;
        fill(msg);
        net->Request(route, this, msg, RespHandler([this](const std::string& b) { OnInterResultRet(b); }));
    }
}

// Asks the server about the battle in matchId, which therefore has to be set beforehand. OnSyncRet
// decides from the answer whether the match goes on or counts as disconnected.
void VsController::SyncReq() {
    engine::Log::Info("VsController.SyncReq");
    NetworkManagerC* net = NetworkManagerC::instance.get();
    if (!net) return;
    VsBattle::SyncReq msg;
    msg.set_battle(matchId);
    net->Request("VsBattle.Sync", this, msg, RespHandler([this](const std::string& b) { OnSyncRet(b); }));
}

// ---------------------------------------------------------------------------------------------
// Replies and the push

void VsController::OnStartRet(const std::string& body) {
    engine::Log::Info("VsController.OnStartRet");
    VsBattle::StartResp resp;
    resp.ParseFromString(body);
}

void VsController::OnInterResultRet(const std::string& body) {
    engine::Log::Info("VsController.OnInterResultsRet");
    VsBattle::InterResultResp resp;
    resp.ParseFromString(body);
}

// Ends in one of two calls on the match: OnResultRespReceive for a reply that parses with ret 0,
// ResultNotReceived for a malformed or refused one. With no match left the reply has no effect
// beyond the log.
void VsController::OnResultRet(const std::string& body) {
    engine::Log::Info("VsController.OnResultRet");
    VsBattle::ResultResp resp;
    GameVsController* match = GameVsController::instance.get();
    if (!resp.ParseFromString(body)) {
        if (match) match->ResultNotReceived("malformed result reply");
        return;
    }
    if (resp.ret() != 0) {
        engine::Log::Error("VsController.OnResultRet ret {0}", resp.ret());
        if (match) match->ResultNotReceived("result refused");
        return;
    }
    if (match) match->OnResultRespReceive(resp.win(), resp.trophy());
}

// A ret of 0 resumes the match and any other value reports a lost connection. A body that does not
// parse changes neither the clock nor the match.
void VsController::OnSyncRet(const std::string& body) {
    engine::Log::Info("VsController.OnSyncRet");
    VsBattle::SyncResp resp;
    if (!resp.ParseFromString(body)) return;
    engine::Log::Info("VsController.OnSyncRet {0}", resp.ret());
    GameVsController* match = GameVsController::instance.get();
    if (resp.ret() == 0) {
        // The server's time is set before OnResync, so the match resumes with the corrected clock
        // already in place.
        if (TimeManager* tm = TimeManager::instance.get()) tm->SetTimestamp(static_cast<double>(resp.time()));
        if (match) match->OnResync();
    } else if (match) {
        match->LostConnect();
    }
}

// Arrives unasked, possibly when no match is running; it is then dropped, as is a push that does
// not parse.
void VsController::OnPushResult(const std::string& body) {
    engine::Log::Info("VsBattle.OnPushResult");
    VsBattle::ResultPush push;
    if (!push.ParseFromString(body)) return;
    if (GameVsController* match = GameVsController::instance.get())
        match->OnPushResult(push.type(), push.win(), push.trophy());
}

void VsController::Reflect(engine::ClassBuilder<VsController>& c) {
    c.base<engine::Component>()
        .staticField("instance", &VsController::instance)
        .staticField("autoMatchMode", &VsController::autoMatchMode)
        .property("MatchId", &VsController::MatchId)
        .property("OtherPlayers", +[](VsController& v) { return v.OtherPlayers(); })
        .method("AddPlayerData", &VsController::AddPlayerData)
        .method("ResetData", &VsController::ResetData)
        .method("StartReq", &VsController::StartReq)
        .method("SyncReq", &VsController::SyncReq)
        .staticMethod("CreateBasketballPlayer", +[](engine::Value record) {
            VsPlayerData d;
            std::string err;
            // A nil record selects the local player, just as a null pointer does in the C++ call.
            if (record.isNil()) return VsController::CreateBasketballPlayer(nullptr);
            // A record that does not convert raises an error instead of building a figure from
            // half-filled data. A converted one lives in d, which only has to last for the call.
            if (!engine::FromValue(record, d, &err)) throw std::runtime_error("CreateBasketballPlayer: " + err);
            return VsController::CreateBasketballPlayer(&d);
        });
}

}  // namespace swish
