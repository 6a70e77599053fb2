/*
 * Lists the match history of one mode, one row per record with the player on one side and the
 * opponent on the other. InitMode shows what the store already holds and raises the loading node;
 * "vs_records_receive" then rebuilds the rows from VsRecordsController and hides the node. The
 * store must therefore be filled before that message is posted, and the panel hears it only while
 * enabled.
 */
#include "src/gamevs/vs_records_panel.h"

#include "src/common/generic_dictionary.h"
#include "src/common/notification_center.h"
#include "src/common/sound_controller.h"
#include "src/config/orvo_game_config.h"
#include "src/data/data_player.h"
#include "src/gamevs/vs_lobby_util.h"
#include "src/gamevs/vs_player_data.h"
#include "src/progression/rank_row_util.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/graphic.h"
#include "engine/view/sprite.h"

#include <cmath>

namespace swish {

namespace {
constexpr const char* kRecordsReceive = "vs_records_receive";
}

// ---- VsRecordItemPlayer ----

std::string VsRecordItemPlayer::GeneratedName(int64_t uid) {
    // Derived from the uid alone, so a nameless player keeps the same name in each record. For uid
    // 20: the root of 121 is 11, the root of 40 is about 6.3245553, times 10000000 is 63245553,
    // below the modulus, and adding 123456 gives "u63369009".
    const double x = std::fmod(std::sqrt(std::sqrt(static_cast<double>(uid) + 101) + 29) * 10000000, 98765432);
    return "u" + std::to_string(static_cast<int64_t>(x + 123456));
}

void VsRecordItemPlayer::InitWith(const VsRecordPlayer& p) {
    if (nameText) nameText->text = p.uname.empty() ? GeneratedName(p.uid) : p.uname;
    if (avatarIcon) avatarIcon->overrideSprite = engine::Resources::Load<engine::Sprite>("Sprites/avatars/" + std::to_string(p.avatarId));
    // The level is worked out from the experience, as the record stores none.
    if (levelText) levelText->text = std::to_string(OrvoGameConfig::exp2Level(p.exp));
    if (scoreText) scoreText->text = std::to_string(p.score);
    if (moneyText) moneyText->text = std::to_string(p.money);
}

void VsRecordItemPlayer::Reflect(engine::ClassBuilder<VsRecordItemPlayer>& c) {
    using I = VsRecordItemPlayer;
    c.base<engine::Component>()
        .field("nameText", &I::nameText)
        .field("scoreText", &I::scoreText)
        .field("levelText", &I::levelText)
        .field("moneyText", &I::moneyText)
        .field("avatarIcon", &I::avatarIcon)
        .staticMethod("GeneratedName", &I::GeneratedName);
}

// ---- VsRecord ----

void VsRecord::InitWithData(VsRecordData& dataItem) {
    DataPlayer& profile = DataPlayer::getInstance();
    VsRecordPlayer* me = nullptr;
    VsRecordPlayer* op = nullptr;
    for (VsRecordPlayer& p : dataItem.players) {
        // Uid 0 also stands for the local player. Name, avatar and experience are overwritten in
        // the stored record itself, so the row shows the current profile, while score and money
        // stay as recorded.
        if (p.uid == 0 || p.uid == profile.Uid()) {
            p.uname = profile.Uname();
            p.avatarId = profile.Avatar();
            p.exp = profile.Exp();
            me = &p;
        } else {
            // With several opponents in a record, the last one is shown.
            op = &p;
        }
    }
    auto fill = [](engine::GameObject* side, const VsRecordPlayer* p) {
        // A missing node, participant or component leaves that side as the template made it.
        auto* item = side && p ? side->GetComponent<VsRecordItemPlayer>() : nullptr;
        if (item) item->InitWith(*p);
    };
    fill(meNode.get(), me);
    fill(opNode.get(), op);
}

void VsRecord::Reflect(engine::ClassBuilder<VsRecord>& c) {
    c.base<engine::Component>()
        .field("meNode", &VsRecord::meNode)
        .field("opNode", &VsRecord::opNode)
        .field("timeText", &VsRecord::timeText);
}

// ---- VsRecordsPanel ----

VsRecordsPanel* VsRecordsPanel::Create() {
    return CreatePanel<VsRecordsPanel>(TEMPLATE, "VsRecordsPanel");
}

void VsRecordsPanel::Awake() { instance = this; }

void VsRecordsPanel::OnDestroy() {
    // Clears the reference only if no newer panel has replaced it.
    if (instance.get() == this) instance = nullptr;
}

void VsRecordsPanel::OnEnable() {
    NotificationCenter::getInstance().Register(kRecordsReceive, DelegateNoti(this, &VsRecordsPanel::NotifyRecordsReceive));
}

void VsRecordsPanel::OnDisable() {
    NotificationCenter::getInstance().UnRegister(kRecordsReceive, DelegateNoti(this, &VsRecordsPanel::NotifyRecordsReceive));
}

void VsRecordsPanel::InitMode(int32_t vsMode) {
    // The mode comes first because reCreateList reads it to pick the records.
    mode = vsMode;
    reCreateList();
    // Must follow reCreateList, which hides this node; the other way round, the wait for new
    // records would not show.
    SetShown(loadingNode.get(), true);
}

void VsRecordsPanel::reCreateList() {
    // Hidden before the early return, so the loading sign goes even when no rows can be built.
    SetShown(loadingNode.get(), false);
    engine::Transform* parent = content ? content->transform() : nullptr;
    // Old rows go before the template is checked, so a missing template leaves an empty list, not
    // stale rows.
    DestroyChildrenNow(parent);
    if (!parent || !rowTemplate) return;
    // A mode not asked for before gets an empty list and so no rows. The reference is not const
    // because InitWithData writes the profile into the record.
    for (VsRecordData& record : VsRecordsController::getInstance().getVsRecords(mode)) {
        engine::GameObject* go = engine::Instantiate(rowTemplate, parent);
        if (!go) continue;
        go->transform()->SetLocalScale(engine::Vector3::one());
        if (auto* row = go->GetComponent<VsRecord>()) row->InitWithData(record);
    }
}

// Only raises the loading node; the next reCreateList takes it down.
void VsRecordsPanel::RequestForLevel() { SetShown(loadingNode.get(), true); }

// The message's content is not used: the rows come from the store, for the mode set last.
void VsRecordsPanel::NotifyRecordsReceive(const GenericDictionary&) { reCreateList(); }

void VsRecordsPanel::Close() {
    // The panel is deactivated, not destroyed, so instance still names it, but it no longer hears
    // new records until it is enabled again.
    gameObject()->SetActive(false);
    if (SoundController* s = SoundController::instance.get()) s->playButton();
}

void VsRecordsPanel::Reflect(engine::ClassBuilder<VsRecordsPanel>& c) {
    using P = VsRecordsPanel;
    // The Create lambda wraps the raw pointer in a Ref for the scripts.
    c.base<engine::Component>()
        .staticField("instance", &P::instance)
        .staticMethod("Create", +[]() { return engine::Ref<VsRecordsPanel>(Create()); })
        .field("scrollView", &P::scrollView)
        .field("content", &P::content)
        .field("rowTemplate", &P::rowTemplate)
        .field("loadingNode", &P::loadingNode)
        .field("mode", &P::mode)
        .method("InitMode", &P::InitMode)
        .method("reCreateList", &P::reCreateList)
        .method("RequestForLevel", &P::RequestForLevel)
        .method("Close", &P::Close);
}

}  // namespace swish
