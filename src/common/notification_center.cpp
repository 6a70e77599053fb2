/*
 * Keeps two maps from event name to an ordered list, one of game handlers and one of script
 * observers, and delivers a post to both by direct calls on the poster's stack. A list is created
 * when a name is first registered and its key stays once the list is empty. Notify walks copies,
 * so a callback may register, unregister or post again without disturbing the loop that called it.
 * There is no locking. Registering and unregistering a script observer use the same two
 * comparisons, so a pair refused as a duplicate is also one that unregistering would find.
 */
#include "src/common/notification_center.h"

#include "engine/log/log.h"

#include <algorithm>

namespace swish {

NotificationCenter& NotificationCenter::getInstance() {
    // Never destroyed: observers may unregister from destructors that run at exit.
    static NotificationCenter* instance = new NotificationCenter();
    return *instance;
}

// One empty bag is made per bus, so a post without a parameter still hands its handlers a valid
// reference and allocates nothing.
NotificationCenter::NotificationCenter() : emptyParam_(std::make_unique<GenericDictionary>()) {}

void NotificationCenter::Register(std::string_view eventName, const DelegateNoti& dele) {
    auto it = observers_.find(eventName);
    // The std::string key is built only for a name not seen before; the lookup itself works on the
    // view.
    if (it == observers_.end()) it = observers_.emplace(std::string(eventName), std::vector<DelegateNoti>{}).first;
    auto& list = it->second;
    // Since equal handlers are stored once, a post calls each of them once and a single UnRegister
    // is enough to remove it.
    if (std::find(list.begin(), list.end(), dele) != list.end()) return;
    list.push_back(dele);
}

void NotificationCenter::UnRegister(std::string_view eventName, const DelegateNoti& dele) {
    auto it = observers_.find(eventName);
    if (it == observers_.end()) return;
    auto& list = it->second;
    auto pos = std::find(list.begin(), list.end(), dele);
    // Erasing keeps the order of the handlers that remain. The name's key stays with a possibly
    // empty list, which HandlerCount reports as 0, the same as an unknown name.
    if (pos != list.end()) list.erase(pos);
}

// Kinds are compared first, so a nil caller matches only another nil. Objects match by identity,
// and functions match through Same, with two empty function values counted as different.
bool NotificationCenter::SameCaller(const engine::Value& a, const engine::Value& b) {
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case engine::Value::Kind::Nil: return true;
        case engine::Value::Kind::Object: return a.asObject() == b.asObject();
        case engine::Value::Kind::Function:
            return a.asFunction() && b.asFunction() && a.asFunction()->Same(*b.asFunction());
        default: return a == b;
    }
}

// Same can only be asked of a real function, so nulls are settled first: two nulls are equal,
// while a null and a function are not.
static bool SameFunction(const std::shared_ptr<engine::Callable>& a, const std::shared_ptr<engine::Callable>& b) {
    if (!a || !b) return a == b;
    return a->Same(*b);
}

void NotificationCenter::RegisterLua(std::string_view eventName, std::shared_ptr<engine::Callable> fn,
                                     engine::Value caller) {
    engine::Log::Info("NotificationCenter.RegisterLua {0}", eventName);
    auto it = observersLua_.find(eventName);
    if (it == observersLua_.end())
        it = observersLua_.emplace(std::string(eventName), std::vector<LuaObserver>{}).first;
    auto& list = it->second;
    // The pair is what must be unique. One function registered with callers A and B gives two
    // observers, and a post calls it twice, once with each caller.
    for (const auto& o : list) {
        if (SameCaller(o.caller, caller) && SameFunction(o.fn, fn)) {
            engine::Log::Error("NotificationCenter.RegisterLua duplicate {0}", eventName);
            return;
        }
    }
    // Both parameters are moved from here, so this has to stay after the duplicate scan that reads
    // them.
    list.push_back({std::move(fn), std::move(caller)});
}

void NotificationCenter::UnRegisterLua(std::string_view eventName, const std::shared_ptr<engine::Callable>& fn,
                                       const engine::Value& caller) {
    engine::Log::Info("NotificationCenter.UnRegisterLua {0}", eventName);
    auto it = observersLua_.find(eventName);
    if (it == observersLua_.end()) return;
    auto& list = it->second;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const LuaObserver& o) { return SameCaller(o.caller, caller) && SameFunction(o.fn, fn); }),
               list.end());
}

// Also drops script functions that reached the game handlers through the binding (Register), so
// nothing the bus holds outlives the script state.
void NotificationCenter::ClearLuaObservers() {
    // A post already under way works on its own copy and goes on through it; there the Valid check
    // decides which functions still run.
    observersLua_.clear();
    for (auto& [name, list] : observers_)
        list.erase(std::remove_if(list.begin(), list.end(), [](const DelegateNoti& d) { return d.fromScript(); }),
                   list.end());
}

void NotificationCenter::Notify(std::string_view eventName, const GenericDictionary* param) {
    const GenericDictionary& bag = param ? *param : *emptyParam_;
    engine::Log::Info("NotificationCenter.Notify {0}", eventName);

    if (auto it = observers_.find(eventName); it != observers_.end()) {
        // A copy: handlers added or removed during this post take effect from the next one.
        std::vector<DelegateNoti> copy = it->second;
        // A handler that posts again runs that inner post to its end before the next handler of
        // this copy is called.
        for (const auto& handler : copy) handler(bag);
    }

    // Looked up only now, so a script observer added by a game handler of this post is called.
    auto it = observersLua_.find(eventName);
    if (it == observersLua_.end()) return;
    // The logged count includes observers that the loop below skips because their function is null
    // or no longer valid.
    engine::Log::Info("NotificationCenter.Notify {0} Lua cnt: {1}", eventName, it->second.size());
    std::vector<LuaObserver> copy = it->second;
    // The const is cast away only to put the pointer into a Value; the poster's bag, or the shared
    // empty one, is what it points to.
    engine::Value bagValue(const_cast<GenericDictionary*>(&bag));
    for (const auto& o : copy) {
        // Tested just before each call rather than when copying, so a function made invalid by an
        // earlier observer of this post is skipped.
        if (!o.fn || !o.fn->Valid()) continue;
        engine::Log::Info("NotificationCenter.Notify {0} Lua:{1}", eventName, o.fn->Name());
        // Without a caller the bag is the only argument; with one, the caller comes first and the
        // bag second, as a script method expects its self.
        if (o.caller.isNil()) {
            o.fn->Call(std::span<const engine::Value>(&bagValue, 1));
        } else {
            engine::Value args[2] = {o.caller, bagValue};
            o.fn->Call(std::span<const engine::Value>(args, 2));
        }
    }
}

int NotificationCenter::HandlerCount(std::string_view eventName) const {
    auto it = observers_.find(eventName);
    return it == observers_.end() ? 0 : static_cast<int>(it->second.size());
}

int NotificationCenter::LuaObserverCount(std::string_view eventName) const {
    auto it = observersLua_.find(eventName);
    return it == observersLua_.end() ? 0 : static_cast<int>(it->second.size());
}

const std::vector<std::pair<const char*, const char*>>& NotificationCenter::EventNames() {
// Turns a constant into its pair, so RANK_VS_PERIOD_CHOOSE yields the name RANK_VS_PERIOD_CHOOSE
// and the value rank_vs_season_choose. A constant added to the header has to be added to this list
// by hand.
#define SWISH_EVENT(n) {#n, NotificationCenter::n}
    static const std::vector<std::pair<const char*, const char*>> names = {
        SWISH_EVENT(GEM_CHANGE), SWISH_EVENT(COIN_CHANGE), SWISH_EVENT(GEM_DISPLAY_CHANGE),
        SWISH_EVENT(COIN_DISPLAY_CHANGE), SWISH_EVENT(GARAGE_OPEN), SWISH_EVENT(CLAIM_ACHIEVE),
        SWISH_EVENT(CHALLENGE_REFRESH), SWISH_EVENT(CLAIM_CHALLENGE), SWISH_EVENT(LOGIN_REWARD_CLAIM), SWISH_EVENT(SHOP_BUY),
        SWISH_EVENT(SHOP_SELECT), SWISH_EVENT(SHOP_USE), SWISH_EVENT(SHOP_TOUCH_TAB), SWISH_EVENT(ITEM_ADD),
        SWISH_EVENT(SCENE_CHANGE_ENV), SWISH_EVENT(SCENE_CHANGE_POLE), SWISH_EVENT(SCENE_CHANGE_BALL),
        SWISH_EVENT(SHOP_ENV_SELECT), SWISH_EVENT(SHOP_ENV_USE), SWISH_EVENT(BALL_RESULT),
        SWISH_EVENT(CAM_FINISH_MOVE), SWISH_EVENT(AVATAR_USE), SWISH_EVENT(CHANGE_NICKNAME),
        SWISH_EVENT(RANK_RECEIVE), SWISH_EVENT(RANK_STAGE_RECEIVE), SWISH_EVENT(RANK_LEVEL_CHOOSE),
        SWISH_EVENT(RANK_PERIOD_CHOOSE), SWISH_EVENT(ALLSTAR_RANK_RECEIVE), SWISH_EVENT(BPLAYER_LIST_OPEN),
        SWISH_EVENT(BPLAYER_BUY), SWISH_EVENT(BPLAYER_SELECT), SWISH_EVENT(BPLAYER_UNLOCK_DRESS),
        SWISH_EVENT(BPLAYER_CHOOSE_DECOR), SWISH_EVENT(BPLAYER_CHOOSE_DRESS_ITEM), SWISH_EVENT(PICK_BALL_GRAB),
        SWISH_EVENT(POLE_UNLOCK_DRESS), SWISH_EVENT(POLE_BUY), SWISH_EVENT(POLE_SELECT),
        SWISH_EVENT(POLE_CHOOSE_DECOR), SWISH_EVENT(POLE_CHOOSE_DRESS_ITEM), SWISH_EVENT(APPLY_POLE_DRESS),
        SWISH_EVENT(DUNK_CHOOSE), SWISH_EVENT(SHOOT_CAM_CHANGE), SWISH_EVENT(RANK_VS_RECEIVE),
        SWISH_EVENT(RANK_VS_PERIOD_CHOOSE), SWISH_EVENT(RANK_VS_CLAIM), SWISH_EVENT(VS_CHOOSE_MODE),
        SWISH_EVENT(VS_CHOOSE_LEVEL), SWISH_EVENT(VS_MATCH_RET), SWISH_EVENT(VS_MATCHED),
        SWISH_EVENT(VS_MATCH_FAIL), SWISH_EVENT(VS_RECORDS_RECEIVE), SWISH_EVENT(SEND_EMOJI),
        SWISH_EVENT(CHALLENGE_VS_MODE_RECEIVE), SWISH_EVENT(CHALLENGE_VS_CLAIM), SWISH_EVENT(CHALLENGE_VS_UPDATE),
        SWISH_EVENT(CONN_LOST), SWISH_EVENT(UPDATE_UNPATCHED), SWISH_EVENT(UPDATE_LIST), SWISH_EVENT(UPDATE_FAIL),
        SWISH_EVENT(UPDATE_DOWNLOAD_CHECK), SWISH_EVENT(UPDATE_DOWNLOAD_START), SWISH_EVENT(UPDATE_DOWNLOADING),
        SWISH_EVENT(UPDATE_DOWNLOADED), SWISH_EVENT(UPDATE_DOWNLOAD_EXTRACTING),
        SWISH_EVENT(UPDATE_DOWNLOAD_EXTRACTED), SWISH_EVENT(LOAD_AB_START), SWISH_EVENT(LOAD_AB_PROGRESS),
        SWISH_EVENT(NET_REQ_HOST), SWISH_EVENT(NET_CONNECTING), SWISH_EVENT(NET_CONNECT_FAIL),
        SWISH_EVENT(NET_CONNECTED), SWISH_EVENT(NET_DISCONNECT), SWISH_EVENT(NET_RESP), SWISH_EVENT(LOGIN_ING),
        SWISH_EVENT(LOGIN_SUC), SWISH_EVENT(LOGIN_FAIL),
    };
#undef SWISH_EVENT
    return names;
}

}  // namespace swish
