/*
 * Pushes text, flags and court positions into the HUD's scene objects, checking that each is there
 * before it is used. Turn banner requests all pass through one setter, directly or after a timed
 * wait. The InitWith and InitMe of both kinds of board end in InitCourt, which collects the
 * shooting sites and hands them to the mini court. In the timed boards InitCourt is virtual, so
 * the shared base code fills a court for one subclass and does nothing for the other. The Reflect
 * functions publish fields and methods under string names.
 */
#include "src/gamevs/vs_hud_modes.h"

#include "src/common/common_util.h"
#include "src/gamevs/controller_vs_3ptr.h"
#include "src/gamevs/controller_vs_perimeter.h"
#include "src/gamevs/mini_court_ptr3.h"
#include "src/gamevs/vs_emoji.h"
#include "src/game/shooter.h"
#include "src/gamevs/vs_items.h"
#include "src/main/text_animate.h"
#include "src/modes/mini_court.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/graphic.h"

namespace swish {

// ---------------------------------------------------------------------------------------------
// Turn banner

void NextPlayerHint::SetTitleText(const std::string& txt) {
    if (title) title->text = txt;
}

// Shared by the immediate and the delayed paths, so show_ and the animator's bool change together.
void NextPlayerHint::SetShow(bool on) {
    show_ = on;
    if (auto* a = GetComponent<engine::Animator>()) a->SetBool("show", on);
}

void NextPlayerHint::Show() { SetShow(true); }

// Hide(0) has showing() false on return. Hide(1.5f) returns with the banner still up and lets the
// routine lower it.
void NextPlayerHint::Hide(float delay) {
    if (delay <= 0) {
        SetShow(false);
        return;
    }
    StartRoutine(HideLater(delay));
}

engine::Routine NextPlayerHint::HideLater(float delay) {
    // Real time keeps the wait independent of the game's time scale.
    co_await engine::WaitRealSeconds(delay);
    // Runs whatever happened during the wait: after Hide(2), a Show() one second later is undone
    // at second two.
    SetShow(false);
}

// The form without a delay. Reflect registers it beside Hide, so the two names differ only in case
// and must both stay.
void NextPlayerHint::hide() { SetShow(false); }

// ---------------------------------------------------------------------------------------------
// Perimeter board

void VsPlayerInfoPerimeter::Awake() {
    VsPlayerInfoArcade::Awake();
    // Icons already under the node have no entry in bonusBalls, so SubBonusBall could not remove
    // them. Emptying both makes the row and the list start equal.
    if (bonusBallsNode) CommonUtil::removeAllChildren(bonusBallsNode.get());
    bonusBalls.clear();
}

void VsPlayerInfoPerimeter::InitWith(const VsPlayerData& data) {
    VsPlayerInfoArcade::InitWith(data);
    InitCourt();
}

void VsPlayerInfoPerimeter::InitMe() {
    VsPlayerInfoArcade::InitMe();
    InitCourt();
}

MiniCourt* VsPlayerInfoPerimeter::court() const { return miniCourt ? miniCourt->GetComponent<MiniCourt>() : nullptr; }

void VsPlayerInfoPerimeter::InitCourt() {
    ControllerVsPerimeter* mode = ControllerVsPerimeter::instance.get();
    MiniCourt* c = court();
    // Without a perimeter mode in the scene, or without a court, the court is left as it was.
    if (!mode || !c) return;
    std::vector<engine::Vector2> sites;
    // Index i in the mini court is index i in the mode's ball sequence, so the order must be kept.
    for (int32_t i = 0; i < mode->ballSeqNum(); ++i) sites.push_back(mode->getBallSeqPos(i));
    c->SetPositions(sites);
}

VsBonusBall* VsPlayerInfoPerimeter::AddBonusBall() {
    // Without a row node the icons hang directly under the board.
    engine::Transform* parent = bonusBallsNode ? bonusBallsNode->transform() : transform();
    engine::GameObject* go = bonusBallPrefab ? engine::Instantiate(bonusBallPrefab, parent) : nullptr;
    // Nothing has been added to the list at this point. Callers must expect null, also when the
    // new icon carries no VsBonusBall.
    if (!go) return nullptr;
    go->transform()->SetLocalScale(engine::Vector3::one());
    bonusBalls.emplace_back(go);
    return go->GetComponent<VsBonusBall>();
}

void VsPlayerInfoPerimeter::SubBonusBall() {
    if (bonusBalls.empty()) return;
    engine::GameObject* last = bonusBalls.back().get();
    // The entry goes before its object is destroyed, and it goes even if the reference reads null,
    // so the count always falls by one.
    bonusBalls.pop_back();
    if (last) {
        last->transform()->SetParent(nullptr, false);  // the row lays out without it at once
        engine::Destroy(last);
    }
}

// ---------------------------------------------------------------------------------------------
// Timed boards

void VsPlayerInfoTimed::Awake() {
    // The combo stays hidden until ShowCombo receives a value above 1.
    if (comboNode) comboNode->SetActive(false);
}

void VsPlayerInfoTimed::InitWith(const VsPlayerData& data) {
    if (auto* i = playerInfo ? playerInfo->GetComponent<VsPlayerInfo>() : nullptr) i->InitWith(data);
    // Only this path sets the bubble's uid; InitMe leaves it untouched.
    if (auto* bubble = emojiDialog ? emojiDialog->GetComponent<EmojiDialog>() : nullptr) bubble->uid = data.Uid;
    InitCourt();
}

void VsPlayerInfoTimed::InitMe() {
    if (auto* i = playerInfo ? playerInfo->GetComponent<VsPlayerInfo>() : nullptr) i->InitMe();
    InitCourt();
}

void VsPlayerInfoTimed::InitWithShooter(Shooter* shooter) {
    // Either text may be missing or lack a TextAnimate; the other is still bound.
    for (engine::GameObject* text : {plusDotsTxt.get(), plusScoreTxt.get()})
        if (auto* anim = text ? text->GetComponent<TextAnimate>() : nullptr) anim->SetShooter(shooter);
}

void VsPlayerInfoTimed::ShowCombo(int32_t combo) {
    if (!comboNode) return;
    // A combo of 3 shows the node with "3". A combo of 1 or 0 hides it and leaves the old number
    // in the text, unseen.
    comboNode->SetActive(combo > 1);
    if (combo > 1 && comboTxt) comboTxt->text = std::to_string(combo);
}

void VsPlayerInfo3Ptr::InitCourt() {
    auto* court = miniCourt ? miniCourt->GetComponent<MiniCourtPtr3Vs>() : nullptr;
    if (!court) return;
    std::vector<engine::Vector2> sites;
    // The table is static, so unlike the perimeter board this needs no running mode. Each row
    // supplies x, then y.
    for (const auto& row : ControllerVs3Ptr::ballSeqPosArr) sites.emplace_back(row[0], row[1]);
    court->SetPositions(sites);
}

// ---------------------------------------------------------------------------------------------

void NextPlayerHint::Reflect(engine::ClassBuilder<NextPlayerHint>& c) {
    c.base<engine::Component>()
        .field("title", &NextPlayerHint::title)
        .property("showing", &NextPlayerHint::showing)
        .method("SetTitleText", &NextPlayerHint::SetTitleText)
        .method("Show", &NextPlayerHint::Show)
        .method("Hide", &NextPlayerHint::Hide)
        .method("hide", &NextPlayerHint::hide);
}

void VsPlayerInfoPerimeter::Reflect(engine::ClassBuilder<VsPlayerInfoPerimeter>& c) {
    using B = VsPlayerInfoPerimeter;
    c.base<VsPlayerInfoArcade>()
        .field("miniCourt", &B::miniCourt)
        .field("bonusBallsNode", &B::bonusBallsNode)
        .field("bonusBallPrefab", &B::bonusBallPrefab)
        .field("bonusBalls", &B::bonusBalls)
        .method("InitWith", &B::InitWith)
        .method("InitMe", &B::InitMe)
        .method("InitCourt", &B::InitCourt)
        .method("AddBonusBall", &B::AddBonusBall)
        .method("SubBonusBall", &B::SubBonusBall);
}

void VsPlayerInfoTimed::Reflect(engine::ClassBuilder<VsPlayerInfoTimed>& c) {
    using B = VsPlayerInfoTimed;
    c.base<engine::Component>()
        .field("playerInfo", &B::playerInfo)
        .field("plusDotsTxt", &B::plusDotsTxt)
        .field("plusScoreTxt", &B::plusScoreTxt)
        .field("comboTxt", &B::comboTxt)
        .field("comboNode", &B::comboNode)
        .field("emojiDialog", &B::emojiDialog)
        .method("InitWith", &B::InitWith)
        .method("InitMe", &B::InitMe)
        .method("InitWithShooter", &B::InitWithShooter);
}

void VsPlayerInfo3Ptr::Reflect(engine::ClassBuilder<VsPlayerInfo3Ptr>& c) {
    // The lambda may call the protected InitCourt because it is written inside a member function.
    // The unary plus turns it into a plain function pointer.
    c.base<VsPlayerInfoTimed>()
        .field("scoreBlock", &VsPlayerInfo3Ptr::scoreBlock)
        .field("miniCourt", &VsPlayerInfo3Ptr::miniCourt)
        .method("InitCourt", +[](VsPlayerInfo3Ptr* b) { b->InitCourt(); });
}

void VsPlayerInfoTimeAttack::Reflect(engine::ClassBuilder<VsPlayerInfoTimeAttack>& c) {
    // Adds no fields, and InitCourt keeps its empty base version, so this board sets up no court.
    c.base<VsPlayerInfoTimed>();
}

}  // namespace swish
