#pragma once
// The emoji exchange inside a match scene, over the bus event "send_emoji" {"emoji", "uid"}:
// the picker (EmojiList with one EmojiIcon per emoji 1..6) posts it for the local player
// (uid 0); each player board's bubble (EmojiDialog) shows the emojis of its own uid for 2 s of
// real time. Opponents' AI agents call their bubble's Show directly. Nothing goes to the server.
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/scene/resources.h"

#include <cstdint>
#include <memory>

namespace engine {
class GameObject;
class Image;
}  // namespace engine

namespace swish {

class GenericDictionary;

// An AI opponent's emoji for a drawn id (0 = none): the id its bubble should show, or 0. Nothing
// passes unless the server's emoji switch is on and a draw with the opponent's emoji power hits;
// a silent draw that passes raises noEmojiPoint by SILENCE_STEP, a shown emoji clears it.
struct AgentEmoji {
    static constexpr float SILENCE_STEP = 5;
    // The opponent's chance that a chosen emoji shows: recordPower^0.7 x 0.01 (100 -> 0.25).
    static float Power(int32_t recordPower);
    static int32_t Pass(int32_t drawnId, float emojiPower, float& noEmojiPoint);
};

class EmojiIcon : public engine::Component {
public:
    int32_t emojiId = 0;
    engine::Ref<engine::Image> image;
    void InitWithId(int32_t id);  // the icon sprite "Sprites/emoji/emoji_<id>"
    void Click();                 // posts "send_emoji" for uid 0
    static void Reflect(engine::ClassBuilder<EmojiIcon>& c);
};

class EmojiList : public engine::Component {
public:
    static constexpr int32_t FIRST_EMOJI = 1, LAST_EMOJI = 6;

    engine::Ref<engine::GameObject> listNode, content;
    std::shared_ptr<engine::Template> iconPrefab;
    bool showingList = false;

    void SwitchShowList();
    void HideList();
    void NotifySendEmoji(const GenericDictionary& param);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(engine::ClassBuilder<EmojiList>& c);
};

class EmojiDialog : public engine::Component {
public:
    static constexpr double SHOW_SECONDS = 2;  // real time

    engine::Ref<engine::GameObject> emojiParent;
    int64_t uid = 0;  // whose emojis the bubble shows

    // Replaces the shown emoji by a copy of its template, sets "show"; 2 s later "show" is
    // cleared (a later Show does not cancel an earlier wait).
    void Show(int32_t emojiId);
    void Hide();
    void NotifySendEmoji(const GenericDictionary& param);
    bool showing() const;

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(engine::ClassBuilder<EmojiDialog>& c);

private:
    void SetShow(bool on);
    engine::Routine HideLater();
    bool show_ = false;  // mirrors the animator flag (also without an animator)
};

}  // namespace swish
