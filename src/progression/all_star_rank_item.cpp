/*
 * Fills one row widget in either of two states, a real entry or an empty place; both set the same
 * widgets, so a row can change from one state to the other without leftovers.
 */
#include "src/progression/all_star_rank_item.h"

#include "src/data/data_player.h"
#include "src/progression/rank_row_util.h"

#include "engine/log/log.h"
#include "engine/ui/graphic.h"

namespace swish {

// Highlights the row by comparing its uid with the local player's at this moment; a later change
// of uid does not update a row already filled.
void AllStarRankItem::InitWithData(const AllStarRankDataItem& item) {
    engine::Log::Info("AllStarRankItem.InitWithData {0} {1}", item.rank, item.uid);
    SetShown(nameText.get(), true);
    SetShown(nameWaitText.get(), false);
    if (nameText) nameText->text = DisplayName(item.uname, item.uid);
    if (scoreText) scoreText->text = std::to_string(item.score);
    ShowAvatar(avatarIcon.get(), item.avatar);
    SetRank(item.rank);
    SetShown(bg.get(), item.uid == DataPlayer::getInstance().Uid());
}

// Avatar 0 and a cleared score replace what an earlier entry may have left, while the rank is
// still shown because the place exists.
void AllStarRankItem::InitEmpty(int32_t rank) {
    SetShown(nameText.get(), false);
    SetShown(nameWaitText.get(), true);
    ShowAvatar(avatarIcon.get(), 0);
    SetRank(rank);
    if (scoreText) scoreText->text.clear();
    SetShown(bg.get(), false);
}

void AllStarRankItem::SetRank(int32_t rank) { ShowRank(rankText.get(), crownIcon.get(), rank); }

void AllStarRankItem::Reflect(engine::ClassBuilder<AllStarRankItem>& c) {
    using I = AllStarRankItem;
    c.base<engine::Component>()
        .field("rankText", &I::rankText)
        .field("nameText", &I::nameText)
        .field("nameWaitText", &I::nameWaitText)
        .field("scoreText", &I::scoreText)
        .field("avatarIcon", &I::avatarIcon)
        .field("crownIcon", &I::crownIcon)
        .field("bg", &I::bg)
        .method("InitEmpty", &I::InitEmpty)
        .method("SetRank", &I::SetRank);
}

}  // namespace swish
