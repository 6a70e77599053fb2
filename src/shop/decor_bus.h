#pragma once
// What the garage's decor widgets share: their bus registration and the showcase figure they
// describe. Every widget reads the showcase (BplayerSelect::instance) afresh; none keeps it.
#include "src/common/delegate_noti.h"
#include "src/common/generic_dictionary.h"
#include "src/common/notification_center.h"
#include "src/data/data_bplayer.h"

#include <string_view>

namespace swish {

class BplayerDecorConfig;

namespace decor_bus {

// Registers (on) or unregisters the handler for one event.
inline void Listen(bool on, std::string_view event, const DelegateNoti& handler) {
    NotificationCenter& bus = NotificationCenter::getInstance();
    if (on) bus.Register(event, handler);
    else bus.UnRegister(event, handler);
}

// The two events a cell follows while enabled: the item chosen and the item bought.
template <class Cell>
void ListenAsCell(bool on, Cell* cell) {
    Listen(on, NotificationCenter::BPLAYER_CHOOSE_DRESS_ITEM, DelegateNoti(cell, &Cell::OnChooseItem));
    Listen(on, NotificationCenter::BPLAYER_UNLOCK_DRESS, DelegateNoti(cell, &Cell::OnUnlockDress));
}

// Posts "bplayer_choose_dress_item" for a dress (type, id) or, for DECAL, a decal at a position.
void PostChooseItem(BplayerDressType type, int32_t id, BplayerDecalPosType position = BplayerDecalPosType::Null);

// The player the showcase shows (-1 without a showcase), whether it is owned, and the look of
// the figure it shows (null without showcase or figure).
int32_t ShownPlayer();
bool ShownPlayerOwned();
BplayerDecorConfig* ShownDecor();
// The figure's number of decal positions (0 without a figure).
int DecalPositions();

void PlayButton();

}  // namespace decor_bus
}  // namespace swish
