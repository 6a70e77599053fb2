/*
 * Carries an emoji from a tap in the picker to a bubble on a player board, and decides by chance
 * whether an AI opponent's emoji goes through. A tap posts one bus event: the picker hears it and
 * closes, while each bubble compares the sender's uid with its own before it opens. Both are
 * registered only while enabled. An opened bubble starts a timed routine that closes it again.
 */
#include "src/gamevs/vs_emoji.h"

#include "src/common/common_util.h"
#include "src/common/generic_dictionary.h"
#include "src/common/notification_center.h"
#include "src/common/random_util.h"
#include "src/network/network_manager.h"
#include "src/config/orvo_game_config.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>

namespace swish {

namespace {
constexpr const char* kSendEmoji = "send_emoji";

// EmojiIcon::Click stores the uid as int64_t, which the typed read returns; a uid stored under
// another type makes that read throw, and the fallback reads it as an int.
int64_t SenderOf(const GenericDictionary& d) {
    try {
        return d.GetValue<int64_t>("uid");
    } catch (const InvalidCastError&) {
        return d.GetValueInt("uid");
    }
}
}  // namespace

float AgentEmoji::Power(int32_t recordPower) {
    // Negative powers become 0 first, since a fractional power of a negative number is NaN. 500
    // gives about 77.5 x 0.01 = 0.775; from about 720 up the result passes 1.
    return std::pow(static_cast<float>(std::max(recordPower, 0)), 0.7f) * 0.01f;
}

int32_t AgentEmoji::Pass(int32_t drawnId, float emojiPower, float& noEmojiPoint) {
    NetworkManagerC* net = NetworkManagerC::instance.get();
    // The chance is tested before the id, so a silent draw that misses leaves noEmojiPoint alone.
    // Two silent draws that hit take it from 0 to 5 to 10; the next emoji that hits sets it back
    // to 0.
    if (!net || !net->EmojiSwitch() || !RandomUtil::randHit(emojiPower)) return 0;
    if (drawnId == 0) {
        noEmojiPoint += SILENCE_STEP;
        return 0;
    }
    noEmojiPoint = 0;
    return drawnId;
}

void EmojiIcon::InitWithId(int32_t id) {
    emojiId = id;
    if (image) CommonUtil::ChangeImageSprite(image.get(), "Sprites/emoji/emoji_" + std::to_string(id));
}

void EmojiIcon::Click() {
    GenericDictionary d;
    d.Add<int32_t>("emoji", emojiId);
    // Stored as int64_t, the type SenderOf asks for first.
    d.Add<int64_t>("uid", 0);
    NotificationCenter::getInstance().Notify(kSendEmoji, &d);
}

void EmojiList::Awake() {
    showingList = false;
    if (listNode) listNode->SetActive(false);
    if (!content) return;
    CommonUtil::removeAllChildren(content.get());
    for (int32_t id = FIRST_EMOJI; id <= LAST_EMOJI; ++id) {
        engine::GameObject* go = iconPrefab ? engine::Instantiate(iconPrefab, content->transform()) : nullptr;
        // The same prefab serves each id, so a failed copy ends the loop.
        if (!go) break;
        go->transform()->SetLocalScale(engine::Vector3::one());
        if (auto* icon = go->GetComponent<EmojiIcon>()) icon->InitWithId(id);
    }
}

void EmojiList::OnEnable() {
    NotificationCenter::getInstance().Register(kSendEmoji, DelegateNoti(this, &EmojiList::NotifySendEmoji));
}

void EmojiList::OnDisable() {
    NotificationCenter::getInstance().UnRegister(kSendEmoji, DelegateNoti(this, &EmojiList::NotifySendEmoji));
}

void EmojiList::SwitchShowList() {
    showingList = !showingList;
    if (listNode) listNode->SetActive(showingList);
}

void EmojiList::HideList() {
    showingList = false;
    if (listNode) listNode->SetActive(false);
}

void EmojiList::NotifySendEmoji(const GenericDictionary&) { HideList(); }

void EmojiDialog::OnEnable() {
    NotificationCenter::getInstance().Register(kSendEmoji, DelegateNoti(this, &EmojiDialog::NotifySendEmoji));
}

void EmojiDialog::OnDisable() {
    NotificationCenter::getInstance().UnRegister(kSendEmoji, DelegateNoti(this, &EmojiDialog::NotifySendEmoji));
}

void EmojiDialog::SetShow(bool on) {
    show_ = on;
    if (auto* a = GetComponent<engine::Animator>()) a->SetBool("show", on);
}

bool EmojiDialog::showing() const { return show_; }

void EmojiDialog::Show(int32_t emojiId) {
    if (emojiParent) {
        CommonUtil::removeAllChildren(emojiParent.get());
        OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
        auto t = cfg ? cfg->getEmojiById(emojiId) : nullptr;
        // Without a config entry the template is loaded by path, and emoji 1 stands in for an id
        // that has none. If that fails too, the bubble still opens, but empty.
        if (!t) t = engine::Resources::Load<engine::Template>("Templates/Emoji/emoji_" + std::to_string(emojiId));
        if (!t) t = engine::Resources::Load<engine::Template>("Templates/Emoji/emoji_1");
        if (t) {
            engine::GameObject* go = engine::Instantiate(t, emojiParent->transform());
            if (go) {
                go->transform()->SetLocalScale(engine::Vector3::one());
                go->transform()->SetLocalPosition(engine::Vector3::zero());
            }
        }
    }
    SetShow(true);
    // Each call starts its own wait: shown at 0 s and again at 1.5 s, the bubble closes at 2 s by
    // the first wait.
    StartRoutine(HideLater());
}

engine::Routine EmojiDialog::HideLater() {
    co_await engine::WaitRealSeconds(SHOW_SECONDS);
    SetShow(false);
}

// The emoji object stays under emojiParent until the next Show, and a running wait goes on.
void EmojiDialog::Hide() { SetShow(false); }

void EmojiDialog::NotifySendEmoji(const GenericDictionary& param) {
    // A bubble whose uid is still 0 takes the picker's events; VsPlayerInfoArcade::InitWith gives
    // an opponent's bubble the uid of its record.
    if (SenderOf(param) == uid) Show(param.GetValueInt("emoji", 0));
}

void EmojiIcon::Reflect(engine::ClassBuilder<EmojiIcon>& c) {
    c.base<engine::Component>()
        .field("emojiId", &EmojiIcon::emojiId)
        .field("image", &EmojiIcon::image)
        .method("InitWithId", &EmojiIcon::InitWithId)
        .method("Click", &EmojiIcon::Click);
}

void EmojiList::Reflect(engine::ClassBuilder<EmojiList>& c) {
    c.base<engine::Component>()
        .field("listNode", &EmojiList::listNode)
        .field("content", &EmojiList::content)
        .field("iconPrefab", &EmojiList::iconPrefab)
        .field("showingList", &EmojiList::showingList)
        .method("SwitchShowList", &EmojiList::SwitchShowList)
        .method("HideList", &EmojiList::HideList);
}

void EmojiDialog::Reflect(engine::ClassBuilder<EmojiDialog>& c) {
    c.base<engine::Component>()
        .field("emojiParent", &EmojiDialog::emojiParent)
        .field("uid", &EmojiDialog::uid)
        .method("Show", &EmojiDialog::Show)
        .method("Hide", &EmojiDialog::Hide)
        .method("showing", &EmojiDialog::showing);
}

}  // namespace swish
