/*
 * Lays out the ball slots of a shooting site and marks each judged ball in its slot. TryNewSite
 * records the new site and starts the Relayout routine, which empties the slots, moves the marker,
 * resizes the background and fills the slots again over several frames. ballComplete then finds a
 * slot by the ball's index and passes the verdict to its BallToShoot. Both sides meet in _siteIdx
 * and balls.
 */
#include "src/modes/site_info.h"

#include "src/common/common_util.h"
#include "src/game/ball.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/view/sprite.h"

namespace swish {

using engine::GameObject;
using engine::Vector3;

// ---- BallToShoot ---------------------------------------------------------------------------------

void BallToShoot::Init(int32_t ballId) {
    // Slots are reused from site to site, so the marks of the previous site have to go.
    if (GameObject* c = check.get()) c->SetActive(false);
    if (GameObject* m = miss.get()) m->SetActive(false);
    if (engine::Image* img = ball.get()) img->sprite = CommonUtil::ballSprite(ballId);
}

void BallToShoot::BallComplete(bool goal) {
    if (GameObject* c = check.get()) c->SetActive(goal);
    if (GameObject* m = miss.get()) m->SetActive(!goal);
}

void BallToShoot::Reflect(engine::ClassBuilder<BallToShoot>& c) {
    c.base<engine::Component>()
        .field("ball", &BallToShoot::ball)
        .field("check", &BallToShoot::check)
        .field("miss", &BallToShoot::miss)
        .method("Init", &BallToShoot::Init)
        .method("BallComplete", &BallToShoot::BallComplete);
}

// ---- SiteInfo ------------------------------------------------------------------------------------

void SiteInfo::Awake() {
    // Every later marker position is an offset from this one, so moves do not add up over several
    // sites.
    if (GameObject* m = siteIndicator.get()) pos00 = m->transform()->localPosition();
}

void SiteInfo::TryNewSite(int32_t siteIdx, Vector3 pos, std::vector<int32_t> ballIds) {
    if (siteIdx == _siteIdx) return;
    _siteIdx = siteIdx;  // at once: a repeated call during the re-layout does nothing
    StartRoutine(Relayout(pos, std::move(ballIds)));
}

// The parameters are taken by value because the routine outlives the call that started it;
// references could dangle after the first wait.
engine::Routine SiteInfo::Relayout(Vector3 pos, std::vector<int32_t> ballIds) {
    for (std::size_t i = 0; i < balls.size(); ++i) {
        GameObject* slot = balls[i].get();
        // A slot already hidden costs no wait, so the first site starts filling at once.
        if (!slot || !slot->activeSelf()) continue;
        slot->SetActive(false);
        co_await engine::WaitSeconds(SLOT_SECONDS);
    }
    const int32_t n = static_cast<int32_t>(ballIds.size());
    // 5 balls give 110, 6 give 110 - (90 - 75) = 95 and 8 give 65, with the default offsetY.
    const float d = static_cast<float>(Spacing(n));
    // A site at x = 2, z = 7 puts the marker 70 right of and 20 below its origin.
    if (GameObject* m = siteIndicator.get())
        m->transform()->SetLocalPosition(pos00 + Vector3(UNITS_PER_METRE * pos.z, -UNITS_PER_METRE * pos.x, 0));
    if (engine::Image* img = bg.get()) {
        engine::RectTransform* r = img->rectTransform();
        const float sx = img->transform()->localScale().x;
        // The division cancels the image's own scale: 5 balls need 128 + 5 * 110 = 678 units,
        // which at scale 2 is a size of 339.
        if (r && sx != 0) r->SetSizeDelta(engine::Vector2((static_cast<float>(initY) + d * n) / sx, r->sizeDelta().y));
    }
    // Slots are only added, up to the largest site so far; a smaller site leaves the surplus
    // hidden. New ones start hidden so that they appear in turn below.
    while (static_cast<int32_t>(balls.size()) < n && slotTemplate) {
        GameObject* slot = engine::Instantiate(slotTemplate, transform());
        // Without this exit a failed instantiation would repeat forever, as balls would not grow.
        if (!slot) break;
        slot->SetActive(false);
        balls.emplace_back(slot);
    }
    const Vector3 base = ballPos0 ? ballPos0->transform()->localPosition() : Vector3();
    for (int32_t i = 0; i < n && i < static_cast<int32_t>(balls.size()); ++i) {
        GameObject* slot = balls[static_cast<std::size_t>(i)].get();
        if (!slot) continue;
        if (auto* b = slot->GetComponent<BallToShoot>()) b->Init(ballIds[static_cast<std::size_t>(i)]);
        // At spacing 110 the slots sit 77, 187, 297 above the base.
        slot->transform()->SetLocalPosition(base + Vector3(0, d * (static_cast<float>(i) + 0.7f), 0));
        // Slots shrink with the spacing: 95 / 110 gives a scale of about 0.86.
        const float s = d / static_cast<float>(offsetY);
        slot->transform()->SetLocalScale(Vector3(s, s, s));
        slot->SetActive(true);
        co_await engine::WaitSeconds(SLOT_SECONDS);
    }
}

void SiteInfo::ballComplete(const BallResultData& rData, bool goal) {
    Ball* ball = rData.ball ? rData.ball->GetComponent<Ball>() : nullptr;
    // A ball thrown from an earlier site may be judged after the change; its index would mark the
    // wrong slot here.
    if (!ball || ball->siteIdx != _siteIdx) return;
    if (ball->idxInSite < 0 || ball->idxInSite >= static_cast<int32_t>(balls.size())) return;
    if (GameObject* slot = balls[static_cast<std::size_t>(ball->idxInSite)].get())
        if (auto* b = slot->GetComponent<BallToShoot>()) b->BallComplete(goal);
}

void SiteInfo::Reflect(engine::ClassBuilder<SiteInfo>& c) {
    c.base<engine::Component>()
        .field("siteIndicator", &SiteInfo::siteIndicator)
        .field("slotTemplate", &SiteInfo::slotTemplate)
        .field("ballPos0", &SiteInfo::ballPos0)
        .field("bg", &SiteInfo::bg)
        .field("siteProgress", &SiteInfo::siteProgress)
        .field("balls", &SiteInfo::balls)
        .field("pos00", &SiteInfo::pos00)
        .field("initY", &SiteInfo::initY)
        .field("offsetY", &SiteInfo::offsetY)
        .field("_siteIdx", &SiteInfo::_siteIdx)
        .method("TryNewSite", &SiteInfo::TryNewSite)
        .method("Spacing", &SiteInfo::Spacing);
}

}  // namespace swish
