#pragma once
// NotificationCenter: the game's one publish/subscribe bus. Events are named by strings and carry
// one GenericDictionary. A post calls, synchronously and in registration order, first the game's
// handlers (over a copy of their list), then the script observers (looked up and copied only
// after the game handlers ran). Main thread only; re-entrant posts run to completion in place.
#include "src/common/delegate_noti.h"
#include "src/common/generic_dictionary.h"

#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/core/value.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace swish {

class NotificationCenter final : public engine::Object {
public:
    // A script observer: the function and the caller passed to it first (nil: none).
    struct LuaObserver {
        std::shared_ptr<engine::Callable> fn;
        engine::Value caller;
    };

    // The process-wide bus, made on the first call and never reset.
    static NotificationCenter& getInstance();

    // A separate bus (tests); the game uses getInstance().
    NotificationCenter();

    // Adds a game handler at the end of the name's list; an equal handler already there is
    // ignored silently.
    void Register(std::string_view eventName, const DelegateNoti& dele);
    // Removes the first equal handler; nothing happens when there is none.
    void UnRegister(std::string_view eventName, const DelegateNoti& dele);
    // Adds a script observer; a pair with the same caller and an equal function is not added
    // and logs "NotificationCenter.RegisterLua duplicate <name>" as an error.
    void RegisterLua(std::string_view eventName, std::shared_ptr<engine::Callable> fn, engine::Value caller = {});
    // Removes every pair with that caller and an equal function.
    void UnRegisterLua(std::string_view eventName, const std::shared_ptr<engine::Callable>& fn,
                       const engine::Value& caller = {});
    // Drops all script observers of all names (game handlers stay).
    void ClearLuaObservers();
    // Posts an event; a null bag posts the bus's shared empty bag. An observer's exception is not
    // caught: the rest of the post is skipped and the exception reaches the poster.
    void Notify(std::string_view eventName, const GenericDictionary* param = nullptr);
    void Notify(std::string_view eventName, const GenericDictionary& param) { Notify(eventName, &param); }

    const GenericDictionary& emptyParam() const { return *emptyParam_; }
    // Number of game handlers / script observers of a name (0 when it has no list).
    int HandlerCount(std::string_view eventName) const;
    int LuaObserverCount(std::string_view eventName) const;

    static void Reflect(engine::ClassBuilder<NotificationCenter>& c);

    // Event names (three values differ from their constant's name on purpose: the scripts use
    // the values as written).
    static constexpr const char* GEM_CHANGE = "gem_change";
    static constexpr const char* COIN_CHANGE = "coin_change";
    static constexpr const char* GEM_DISPLAY_CHANGE = "gem_display_change";
    static constexpr const char* COIN_DISPLAY_CHANGE = "coin_display_change";
    static constexpr const char* GARAGE_OPEN = "garage_open";
    static constexpr const char* CLAIM_ACHIEVE = "claim_achieve";
    static constexpr const char* CHALLENGE_REFRESH = "challenge_refresh";
    static constexpr const char* CLAIM_CHALLENGE = "claim_challenge";
    static constexpr const char* LOGIN_REWARD_CLAIM = "login_reward_claim";  // the scripts send the claim
    static constexpr const char* SHOP_BUY = "shop_buy";
    static constexpr const char* SHOP_SELECT = "shop_select";
    static constexpr const char* SHOP_USE = "shop_use";
    static constexpr const char* SHOP_TOUCH_TAB = "shop_touch_tab";
    static constexpr const char* ITEM_ADD = "item_add";
    static constexpr const char* SCENE_CHANGE_ENV = "scene_change_env";
    static constexpr const char* SCENE_CHANGE_POLE = "scene_change_pole";
    static constexpr const char* SCENE_CHANGE_BALL = "scene_change_ball";
    static constexpr const char* SHOP_ENV_SELECT = "shop_env_select";
    static constexpr const char* SHOP_ENV_USE = "shop_env_use";
    static constexpr const char* BALL_RESULT = "ball_result";
    static constexpr const char* CAM_FINISH_MOVE = "cam_finish_move";
    static constexpr const char* AVATAR_USE = "avatar_use";
    static constexpr const char* CHANGE_NICKNAME = "change_nickname";
    static constexpr const char* RANK_RECEIVE = "rank_receive";
    static constexpr const char* RANK_STAGE_RECEIVE = "rank_stage_receive";
    static constexpr const char* RANK_LEVEL_CHOOSE = "rank_level_choose";
    static constexpr const char* RANK_PERIOD_CHOOSE = "rank_period_choose";
    static constexpr const char* ALLSTAR_RANK_RECEIVE = "allstar_rank_receive";
    static constexpr const char* BPLAYER_LIST_OPEN = "bplayer_list_open";
    static constexpr const char* BPLAYER_BUY = "bplayer_buy";
    static constexpr const char* BPLAYER_SELECT = "bplayer_select";
    static constexpr const char* BPLAYER_UNLOCK_DRESS = "bplayer_unlock_dress";
    static constexpr const char* BPLAYER_CHOOSE_DECOR = "bplayer_choose_decor";
    static constexpr const char* BPLAYER_CHOOSE_DRESS_ITEM = "bplayer_choose_dress_item";
    static constexpr const char* PICK_BALL_GRAB = "pick_ball_grab";
    static constexpr const char* POLE_UNLOCK_DRESS = "pole_unlock_dress";
    static constexpr const char* POLE_BUY = "pole_buy";
    static constexpr const char* POLE_SELECT = "pole_select";
    static constexpr const char* POLE_CHOOSE_DECOR = "pole_choose_decor";
    static constexpr const char* POLE_CHOOSE_DRESS_ITEM = "pole_choose_dress_item";
    static constexpr const char* APPLY_POLE_DRESS = "apply_pole_dress";
    static constexpr const char* DUNK_CHOOSE = "dunk_choose";
    static constexpr const char* SHOOT_CAM_CHANGE = "shoot_cam_change";
    static constexpr const char* RANK_VS_RECEIVE = "rank_vs_receive";
    static constexpr const char* RANK_VS_PERIOD_CHOOSE = "rank_vs_season_choose";
    static constexpr const char* RANK_VS_CLAIM = "rank_vs_claim";
    static constexpr const char* VS_CHOOSE_MODE = "vs_choose_mode";
    static constexpr const char* VS_CHOOSE_LEVEL = "vs_choose_level";
    static constexpr const char* VS_MATCH_RET = "vs_match_ret";
    static constexpr const char* VS_MATCHED = "vs_matched";
    static constexpr const char* VS_MATCH_FAIL = "vs_match_fail";
    static constexpr const char* VS_RECORDS_RECEIVE = "vs_records_receive";
    static constexpr const char* SEND_EMOJI = "send_emoji";
    static constexpr const char* CHALLENGE_VS_MODE_RECEIVE = "challenge_vs_mode_receive";
    static constexpr const char* CHALLENGE_VS_CLAIM = "challenge_vs_claim";
    static constexpr const char* CHALLENGE_VS_UPDATE = "challenge_vs_update";
    static constexpr const char* CONN_LOST = "CONN_LOST";
    static constexpr const char* UPDATE_UNPATCHED = "UPDATE_UNPATCHED";
    static constexpr const char* UPDATE_LIST = "UPDATE_LIST";
    static constexpr const char* UPDATE_FAIL = "UPDATE_FAIL";
    static constexpr const char* UPDATE_DOWNLOAD_CHECK = "UPDATE_DOWNLOAD_CHECK";
    static constexpr const char* UPDATE_DOWNLOAD_START = "UPDATE_DOWNLOAD_START";
    static constexpr const char* UPDATE_DOWNLOADING = "UPDATE_DOWNLOADING";
    static constexpr const char* UPDATE_DOWNLOADED = "UPDATE_DOWNLOADED";
    static constexpr const char* UPDATE_DOWNLOAD_EXTRACTING = "UPDATE_DOWNLOADED_EXTRACTING";
    static constexpr const char* UPDATE_DOWNLOAD_EXTRACTED = "UPDATE_DOWNLOADED_EXTRACTED";
    static constexpr const char* LOAD_AB_START = "LOAD_AB_START";
    static constexpr const char* LOAD_AB_PROGRESS = "LOAD_AB_PROGRESS";
    static constexpr const char* NET_REQ_HOST = "NET_REQ_HOST";
    static constexpr const char* NET_CONNECTING = "NET_CONNECTING";
    static constexpr const char* NET_CONNECT_FAIL = "NET_CONNECT_FAIL";
    static constexpr const char* NET_CONNECTED = "NET_CONNECTED";
    static constexpr const char* NET_DISCONNECT = "NET_DISCONNECT";
    static constexpr const char* NET_RESP = "NET_RESP";
    static constexpr const char* LOGIN_ING = "LOGIN_ING";
    static constexpr const char* LOGIN_SUC = "LOGIN_SUC";
    static constexpr const char* LOGIN_FAIL = "LOGIN_FAIL";

    // Every (constant name, value) pair above, in declaration order.
    static const std::vector<std::pair<const char*, const char*>>& EventNames();

private:
    static bool SameCaller(const engine::Value& a, const engine::Value& b);

    // std::less<> so lookups by string_view need no copy.
    std::map<std::string, std::vector<DelegateNoti>, std::less<>> observers_;
    std::map<std::string, std::vector<LuaObserver>, std::less<>> observersLua_;
    std::unique_ptr<GenericDictionary> emptyParam_;
};

}  // namespace swish
