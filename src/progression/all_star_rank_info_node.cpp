/*
 * Shows one league group and fills its rows from three sources: the list handed to InitWith, its
 * own web request on enable, and the service's notification. All three end in reCreateList, which
 * rebuilds the rows and picks out the player's own entry, meRankDataItem, that the season panel
 * reads when a reward is claimed. A separate clock loop looks after the connection hint and the
 * countdown and leaves the rows alone. The notification is registered from OnEnable to OnDisable.
 */
#include "src/progression/all_star_rank_info_node.h"

#include "src/common/common_util.h"
#include "src/common/notification_center.h"
#include "src/data/data_player.h"
#include "src/progression/all_star_controller.h"
#include "src/progression/all_star_rank_item.h"
#include "src/progression/rank_row_util.h"
#include "src/progression/web_query.h"

#include "engine/log/log.h"
#include "engine/platform/device.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>

namespace swish {
namespace {
struct LeagueName {
    const char* title;
    const char* numeral;
};
// League 5 and everything outside 1 to 4, 0 included, falls to the default and reads World V.
LeagueName NameOf(int32_t league) {
    switch (league) {
        case 1: return {"Street", "I"};
        case 2: return {"City", "II"};
        case 3: return {"Pro", "III"};
        case 4: return {"National", "IV"};
        default: return {"World", "V"};
    }
}
}  // namespace

void AllStarRankInfoNode::Awake() {
    SetShown(loadingNode.get(), true);
    SetShown(connLostHint.get(), false);
    SetShown(nextCdText.get(), false);
    RemoveRows(content.get());
}

void AllStarRankInfoNode::OnEnable() {
    NotificationCenter::getInstance().Register(NotificationCenter::ALLSTAR_RANK_RECEIVE,
                                               DelegateNoti(this, &AllStarRankInfoNode::NotifyRankReceive));
    // An own row means the list has already been filled for this player, so no request is needed.
    // InitWith has to set groupId before this runs for the fetch to start.
    if (!meRankDataItem && groupId > 0) StartRoutine(RequestRank());
    StartRoutine(ClockLoop());
}

void AllStarRankInfoNode::OnDisable() {
    NotificationCenter::getInstance().UnRegister(NotificationCenter::ALLSTAR_RANK_RECEIVE,
                                                 DelegateNoti(this, &AllStarRankInfoNode::NotifyRankReceive));
}

void AllStarRankInfoNode::InitWith(AllStarMode m, int32_t s, int32_t league, int64_t group,
                                   const std::vector<AllStarRankDataItem>* dataItems) {
    engine::Log::Info("AllStarRankInfoNode.InitWith {0} season {1} league {2} groupId {3}",
                      AllStarModeName(m), s, league, group);
    mode = m;
    season = s;
    leagueLevel = league;
    groupId = group;
    CommonUtil::ChangeImageSprite(leagueIcon.get(), "Sprites/allstar/allstar_" + std::to_string(league),
                                  "Sprites/allstar/allstar_4");
    const LeagueName name = NameOf(league);
    if (leagueTitle) leagueTitle->text = std::string(name.title) + " All-Star";
    if (leagueNum) leagueNum->text = name.numeral;
    if (bgInner && !bgColors.empty()) {
        const int32_t last = static_cast<int32_t>(bgColors.size()) - 1;
        // League 1 takes colour 0; with five colours league 7 would ask for index 6 and gets 4,
        // the last one.
        bgInner->color = bgColors[static_cast<std::size_t>(std::clamp(league - 1, 0, last))];
    }
    reCreateList(dataItems);
}

void AllStarRankInfoNode::reCreateList(const std::vector<AllStarRankDataItem>* dataItems) {
    if (!dataItems) return;
    RemoveRows(content.get());
    rows_ = 0;
    // Reset before the scan, so that a list without the player's uid leaves no own row of a former
    // list behind; a claim takes its rank from this entry.
    meRankDataItem.reset();
    SetShown(loadingNode.get(), false);
    engine::Log::Info("AllStarRankInfoNode.reCreateList {0}", dataItems->size());
    if (!itemPre || !content) return;
    const int64_t me = DataPlayer::getInstance().Uid();
    for (const AllStarRankDataItem& item : *dataItems) {
        engine::GameObject* row = engine::Instantiate(itemPre, content.get());
        if (auto* widget = row ? row->GetComponent<AllStarRankItem>() : nullptr) widget->InitWithData(item);
        if (item.uid == me) meRankDataItem = item;
        ++rows_;
    }
    while (rows_ < MIN_ROWS) {
        engine::GameObject* row = engine::Instantiate(itemPre, content.get());
        // Counted before InitEmpty, so the empty row gets its place counted from 1: after 5 real
        // rows the padding is numbered 6, 7 and 8.
        ++rows_;
        if (auto* widget = row ? row->GetComponent<AllStarRankItem>() : nullptr) widget->InitEmpty(rows_);
    }
}

DateTime AllStarRankInfoNode::SeasonDate() const { return AllStarController::SeasonDate(season); }

void AllStarRankInfoNode::NotifyRankReceive(const GenericDictionary&) {
    AllStarController* service = AllStarController::instance.get();
    if (!service) return;
    // The service holds just its latest reply, which may be for another mode, league or season; on
    // a mismatch the shown rows stay and both sides are logged.
    if (service->currentMode == mode && service->leagueLevel == leagueLevel && service->currentSeason == season) {
        reCreateList(&service->rankItems);
        return;
    }
    engine::Log::Info("AllStarRankInfoNode.reCreateList mode {0}/{1} league {2}/{3} season {4}/{5}",
                      static_cast<int32_t>(service->currentMode), static_cast<int32_t>(mode), service->leagueLevel,
                      leagueLevel, service->currentSeason, season);
}

engine::Routine AllStarRankInfoNode::RequestRank() {
    WebQuery q("/allstar_query_rank?group_id=", groupId);
    q.Add("ver", engine::Device::AppVersion());
    engine::Log::Info("AllStarRankInfoNode.RequestRank : {0}", q.Url());
    co_await FetchJson(this, q.Url(), "AllStarRankInfoNode.RequestRank", [this](const WebAnswer& a) {
        // A missing "ret" reads as -1 and so counts as a failure. The list then stays as it was,
        // and the next OnEnable asks again if there is still no own row.
        if (!a.reply || json_read::IntOr(*a.reply, "ret", -1) != 0) return;
        const auto items = AllStarController::parseRankItems(json_read::Get(*a.reply, "group"));
        // The items live only as long as this callback; reCreateList keeps no pointer to them,
        // just a copy of the own entry.
        reCreateList(&items);
    });
}

engine::Routine AllStarRankInfoNode::ClockLoop() {
    co_await engine::WaitRealSeconds(0.01);
    for (;;) {
        MyUpdate();
        co_await engine::WaitRealSeconds(1.0);
    }
}

void AllStarRankInfoNode::MyUpdate() {
    SetShown(loadingNode.get(), false);
    SetShown(connLostHint.get(), false);
    if (!TimeManager::IsServerTimeKnown()) {
        engine::Log::Info("AllStarRankInfoNode.MyUpdate connection lost");
        SetShown(connLostHint.get(), true);
        // The countdown is left as it was last shown, since without server time neither the
        // season's day nor the time left can be worked out.
        return;
    }
    const bool latest = AllStarController::isSeasonLatest(season);
    SetShown(nextCdText.get(), latest);
    // At 22:30:00 server time 5,400,000 ms are left to format.
    if (latest && nextCdText) nextCdText->text = FormatHms(MsToNextMidnight(TimeManager::getDateTime()));
}

// The reflected InitWith takes no rows and passes a null list, so a caller using it changes the
// league display only and the rows have to come from the request or the notification.
void AllStarRankInfoNode::Reflect(engine::ClassBuilder<AllStarRankInfoNode>& c) {
    using N = AllStarRankInfoNode;
    c.base<engine::Component>()
        .field("scrollView", &N::scrollView)
        .field("content", &N::content)
        .field("itemPre", &N::itemPre)
        .field("leagueIcon", &N::leagueIcon)
        .field("leagueTitle", &N::leagueTitle)
        .field("leagueNum", &N::leagueNum)
        .field("loadingNode", &N::loadingNode)
        .field("connLostHint", &N::connLostHint)
        .field("nextCdText", &N::nextCdText)
        .field("bgInner", &N::bgInner)
        .field("bgColors", &N::bgColors)
        .field("groupId", &N::groupId)
        .field("mode", &N::mode)
        .field("season", &N::season)
        .field("leagueLevel", &N::leagueLevel)
        .property("rowCount", [](N& n) { return n.rowCount(); })
        .method("InitWith", +[](N* n, AllStarMode m, int32_t s, int32_t l, int64_t g) { n->InitWith(m, s, l, g, nullptr); });
}

}  // namespace swish
