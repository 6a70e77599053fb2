/*
 * Builds the list of dunks from the configuration and keeps each entry's look in step with the
 * dunk mode. DunkOptions creates one entry per configured dunk and gives it its id. A touch does
 * not select directly: it sends a DUNK_CHOOSE notification, and the registered entries compare its
 * id with their own, which is how the old choice is dropped as the new one is taken. Refresh
 * redraws an entry from the configuration and the mode, so it must follow a change of id or
 * selection.
 */
#include "src/modes/dunk_chooser.h"

#include "src/common/common_util.h"
#include "src/common/delegate_noti.h"
#include "src/common/generic_dictionary.h"
#include "src/common/notification_center.h"
#include "src/common/sound_controller.h"
#include "src/config/orvo_game_config.h"
#include "src/modes/controller_dunk.h"
#include "src/modes/dunk_day.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/graphic.h"

#include <string>

namespace swish {

using engine::GameObject;

namespace {

// Returns null until loading has finished, so callers treat a half-loaded configuration like a
// missing one.
const OrvoGameConfig* Config() {
    const OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    return cfg && cfg->finishedLoad ? cfg : nullptr;
}

void Show(const engine::Ref<GameObject>& obj, bool on) {
    if (GameObject* o = obj.get()) o->SetActive(on);
}

// Built in one place so that Register and UnRegister are given the same object and method.
DelegateNoti ChooseHandler(DunkOption* self) { return DelegateNoti(self, &DunkOption::OnChoose); }

}  // namespace

// ---- DunkOptions -----------------------------------------------------------------------------------

void DunkOptions::Start() {
    // Without a group the entries go under this component's own transform. Existing children are
    // removed first, even if the configuration then turns out to be missing.
    engine::Transform* parent = group ? group.get() : transform();
    CommonUtil::removeAllChildren(parent->gameObject());
    const OrvoGameConfig* cfg = Config();
    if (!cfg || !entryTemplate) {
        engine::Log::Warn("DunkOptions.Start: no configuration or entry template; the list stays empty");
        return;
    }
    for (const auto& [id, dunk] : cfg->dunksConfig) {
        GameObject* entry = engine::Instantiate(entryTemplate, parent);
        if (!entry) continue;
        entry->SetName("DunkOption_" + std::to_string(id));  // one path per type
        if (auto* option = entry->GetComponent<DunkOption>()) option->InitWithId(id);
    }
}

void DunkOptions::Reflect(engine::ClassBuilder<DunkOptions>& c) {
    c.base<engine::Component>().field("group", &DunkOptions::group).field("entryTemplate", &DunkOptions::entryTemplate);
}

// ---- DunkOption ------------------------------------------------------------------------------------

bool DunkOption::isLocked(int32_t dunkId) {
    const OrvoGameConfig* cfg = Config();
    return cfg && DunkDay::isLocked(*cfg, dunkId);
}

// Registration lasts from Awake to OnDestroy rather than following enable and disable, so a hidden
// entry still learns that the selection has moved.
void DunkOption::Awake() { NotificationCenter::getInstance().Register(NotificationCenter::DUNK_CHOOSE, ChooseHandler(this)); }

void DunkOption::OnDestroy() {
    NotificationCenter::getInstance().UnRegister(NotificationCenter::DUNK_CHOOSE, ChooseHandler(this));
}

// State may have changed while the entry was hidden. An entry without an id yet is left alone by
// Refresh.
void DunkOption::OnEnable() { Refresh(); }

// Takes the starting selection from the mode, because no notification has announced it to a newly
// made entry. Refresh comes last, once id and selection are both set.
void DunkOption::InitWithId(int32_t dId) {
    _dunkId = dId;
    CommonUtil::ChangeImageSprite(dunkIcon.get(), SPRITE_PATH + std::to_string(dId));
    ControllerDunk* mode = ControllerDunk::instance.get();
    isSelected = mode && dId == mode->_dunkId;
    Refresh();
}

void DunkOption::Refresh() {
    if (_dunkId <= 0) return;
    const OrvoGameConfig* cfg = Config();
    // An id that is not in the configuration gives null, which shows as a blank mission limit and
    // no stars.
    const DunkConfig* dunk = cfg ? cfg->getDunkCfg(_dunkId) : nullptr;
    ControllerDunk* mode = ControllerDunk::instance.get();
    Show(selectedFrame, isSelected);
    Show(nodeLock, isLocked(_dunkId));
    if (engine::Text* t = textMissionLock.get()) t->text = dunk ? std::to_string(dunk->missionLimit) : "";
    const bool used = mode && mode->usedDunk(_dunkId);
    if (engine::Text* t = textScore.get()) {
        t->gameObject()->SetActive(used);
        // used is true only when mode exists, so mode needs no further check here.
        if (used) t->text = std::to_string(mode->getDunkScore(_dunkId));
    }
    Show(frame, !used);
    Show(frameUsed, used);
    const int32_t difficulty = dunk ? dunk->difficulty : 0;
    // Difficulty 3 lights the stars at index 0, 1 and 2; a difficulty above the number of stars
    // lights them all.
    for (size_t i = 0; i < stars.size(); ++i) Show(stars[i], static_cast<int32_t>(i) < difficulty);
    if (auto* anim = GetComponent<engine::Animator>()) anim->SetBool("selected", isSelected);
}

// A used or locked dunk still sends the notification, but with effect 0, which OnChoose ignores;
// the current selection therefore stays. The button sound plays either way.
void DunkOption::OnTouch() {
    ControllerDunk* mode = ControllerDunk::instance.get();
    const bool open = !(mode && mode->usedDunk(_dunkId)) && !isLocked(_dunkId);
    GenericDictionary bag;
    bag.Add("id", _dunkId);
    bag.Add("effect", open ? 1 : 0);
    NotificationCenter::getInstance().Notify(NotificationCenter::DUNK_CHOOSE, bag);
    if (SoundController* snd = SoundController::instance.get()) snd->playButton();
}

void DunkOption::OnChoose(const GenericDictionary& param) {
    if (param.GetValueInt("effect", 0) <= 0) return;
    const int32_t id = param.GetValueInt("id", 0);
    // Runs in each registered entry, so the one with the matching id becomes selected and the
    // others clear themselves.
    isSelected = id == _dunkId;
    if (isSelected) engine::Log::Info("DunkOption.OnChoose {0}", id);
    Refresh();
}

void DunkOption::Reflect(engine::ClassBuilder<DunkOption>& c) {
    using F = DunkOption;
    c.base<engine::Component>()
        .field("dunkIcon", &F::dunkIcon)
        .field("selectedFrame", &F::selectedFrame)
        .field("frame", &F::frame)
        .field("frameUsed", &F::frameUsed)
        .field("nodeLock", &F::nodeLock)
        .field("textMissionLock", &F::textMissionLock)
        .field("textScore", &F::textScore)
        .field("stars", &F::stars)
        .field("_dunkId", &F::_dunkId)
        .field("isSelected", &F::isSelected)
        .method("InitWithId", &F::InitWithId)
        .method("Refresh", &F::Refresh)
        .method("OnTouch", &F::OnTouch)
        .staticMethod("isLocked", &F::isLocked);
}

// ---- DunkPanelLocked -------------------------------------------------------------------------------

void DunkPanelLocked::OnEnable() {
    ControllerDunk* mode = ControllerDunk::instance.get();
    // With no mode the index is -1 and the label below reads 1; index 0 reads 2.
    const int32_t dunkIdx = mode ? mode->DunkIdx() : -1;
    if (engine::Text* t = textDunkIdx.get()) t->text = std::to_string(dunkIdx + 2);
    const OrvoGameConfig* cfg = Config();
    // The label's present text is an input to UnlockText, and it is left as it is when no
    // configuration is loaded.
    if (engine::Text* t = textUnlock.get(); t && cfg) t->text = DunkDay::UnlockText(t->text, dunkIdx, cfg->dunkStages);
}

void DunkPanelLocked::Reflect(engine::ClassBuilder<DunkPanelLocked>& c) {
    c.base<engine::Component>()
        .field("textDunkIdx", &DunkPanelLocked::textDunkIdx)
        .field("textUnlock", &DunkPanelLocked::textUnlock);
}

}  // namespace swish
