/*
 * Shows the counters and banners of a level and animates their changes. LevelTargetsProgress
 * builds a row of TargetProgressItem cells, one for each collect id, and keeps them in a map;
 * later progress and position requests are answered from that map, so InitWithTargets has to come
 * first. The ball counter and the two banners stand alone and show what they are told, without
 * knowing the rules. The free helpers at the top accept null objects, so a scene may leave parts
 * of the display out.
 */
#include "src/levels/level_hud.h"

#include "src/common/common_util.h"
#include "src/config/level_config.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

#include <string>

namespace swish {

using engine::GameObject;
using engine::Vector3;

namespace {

constexpr float PULSE_STEP = 0.2f;
constexpr float BANNER_START_SCALE = 1.4f, BANNER_START_ALPHA = 0.1f, BANNER_IN = 0.5f;

void SetAlpha(engine::Graphic* g, float a) {
    engine::Color c = g->color;
    c.a = a;
    g->color = c;
}

// A banner text's entrance: from 1.4 times its size and nearly clear.
void BannerStart(engine::Text* t) {
    t->transform()->SetLocalScale(Vector3(BANNER_START_SCALE, BANNER_START_SCALE, BANNER_START_SCALE));
    SetAlpha(t, BANNER_START_ALPHA);
}

// The target point is fixed when the tween is built, not when its step starts: x and z are those
// of that moment, and only the height changes.
engine::Tween MoveToHeight(engine::Transform* t, float y, float seconds) {
    Vector3 p = t->position();
    p.y = y;
    return engine::Tween::Move(t, p, seconds);
}

}  // namespace

void SetObjectActive(const engine::Ref<GameObject>& obj, bool on) {
    if (obj) obj->SetActive(on);
}

void SetFill(engine::Image* bar, float amount) {
    if (!bar) return;
    // Kind and method are set at every call, because the fill amount only has an effect on an
    // image of the filled kind.
    bar->type = engine::ImageType::Filled;  // the scene files cannot name an image's kind
    bar->fillMethod = engine::FillMethod::Horizontal;
    bar->SetFillAmount(amount);
}

// Two beats, the second one smaller: four steps of 0.2 seconds, 0.8 in all. The last step returns
// to scale 1, so repeated pulses do not make the text grow. The callback is optional.
void PulseNumber(engine::Transform* t, std::function<void()> done) {
    if (!t) return;
    engine::Sequence s = engine::Sequence::Create();
    s.Append(engine::Tween::Scale(t, 1.18f, PULSE_STEP))
        .Append(engine::Tween::Scale(t, 1.f, PULSE_STEP))
        .Append(engine::Tween::Scale(t, 1.1f, PULSE_STEP))
        .Append(engine::Tween::Scale(t, 1.f, PULSE_STEP));
    s.SetTarget(t->gameObject());
    if (done) s.OnComplete(std::move(done));
}

// ---- TargetProgressItem ------------------------------------------------------------------------

void TargetProgressItem::Awake() {
    if (iconCheck) iconCheck->SetActive(false);
}

void TargetProgressItem::Init(int32_t goalCode, int32_t goalNum) {
    // Must be stored before SetProgress, which compares the count with it; a goal of 0 would show
    // its check mark straight away.
    _goalNum = goalNum;
    if (iconTarget) iconTarget->sprite = LevelConfig::getTargetIcon(goalCode);
    SetProgress(0);
}

void TargetProgressItem::SetProgress(int32_t count) {
    engine::Text* txt = targetProgressTxt.get();
    // Below the goal the cell reads like 2/5. From the goal on, the text gives way to the check
    // mark, and nothing here switches back.
    if (count < _goalNum) {
        if (txt) txt->text = std::to_string(count) + "/" + std::to_string(_goalNum);
    } else {
        if (txt) txt->gameObject()->SetActive(false);
        if (iconCheck) iconCheck->SetActive(true);
    }
    // Counts beyond the goal change nothing that can be seen, so they start no further pulse.
    if (count <= _goalNum && txt) PulseNumber(txt->transform());
}

void TargetProgressItem::Reflect(engine::ClassBuilder<TargetProgressItem>& c) {
    c.base<engine::Component>()
        .field("targetProgressTxt", &TargetProgressItem::targetProgressTxt)
        .field("iconCheck", &TargetProgressItem::iconCheck)
        .field("iconTarget", &TargetProgressItem::iconTarget)
        .field("_goalNum", &TargetProgressItem::_goalNum)
        .method("Init", &TargetProgressItem::Init)
        .method("SetProgress", &TargetProgressItem::SetProgress);
}

// ---- LevelTargetsProgress ------------------------------------------------------------------------

void LevelTargetsProgress::InitWithTargets(const std::map<int32_t, int32_t>& collects) {
    // The old cells and the map that refers to them are emptied together, so no entry is left for
    // a removed cell.
    CommonUtil::removeAllChildren(nodeTargets.get());
    _targetProgressItems.clear();
    // A single target needs less room: the strip is shifted sideways from where it stands and its
    // background narrowed, while the height stays.
    if (collects.size() == 1) {
        engine::Transform* t = transform();
        const Vector3 p = t->localPosition();
        t->SetLocalPosition(Vector3(p.x + SINGLE_SHIFT, p.y, 0));
        if (auto* r = bg ? dynamic_cast<engine::RectTransform*>(bg->transform()) : nullptr)
            r->SetSizeDelta(engine::Vector2(SINGLE_WIDTH, r->sizeDelta().y));
    }
    int i = 0;
    // The map is sorted by id, so the cells stand in order of id and not in the order of the
    // configuration.
    for (const auto& [id, num] : collects) {
        GameObject* cell = cellTemplate ? engine::Instantiate(cellTemplate, nodeTargets ? nodeTargets->transform() : nullptr)
                                        : nullptr;
        auto* item = cell ? cell->GetComponentInChildren<TargetProgressItem>(true) : nullptr;
        // A cell that cannot be built is logged and skipped. Its id then has no entry in the map,
        // so later lookups for it take their own fallback.
        if (!item) {
            engine::Log::Error("LevelTargetsProgress.InitWithTargets no cell for {0}", id);
            continue;
        }
        item->Init(id, num);
        cell->transform()->SetLocalScale(Vector3(1, 1, 1));
        // The index rises only for cells that were built, so a skipped one leaves no gap: the
        // offsets are 0, 1 and 2 times CELL_STEP.
        cell->transform()->SetLocalPosition(Vector3(CELL_STEP * static_cast<float>(i++), 0, 0));
        _targetProgressItems[id] = item;
    }
}

void LevelTargetsProgress::SetProgress(int32_t collectId, int32_t count) {
    auto it = _targetProgressItems.find(collectId);
    // Also reached when the cell has been destroyed since it was built, as the entry is tested as
    // well as the key.
    if (it != _targetProgressItems.end() && it->second) it->second->SetProgress(count);
    else engine::Log::Error("LevelTargetsProgress.SetProgress no cell for {0}", collectId);
}

// Gives the world position that a collected item flies to: the target icon if the cell has one,
// otherwise the cell itself. An unknown id gives a default vector.
Vector3 LevelTargetsProgress::GetItemPosition(int32_t collectId) const {
    auto it = _targetProgressItems.find(collectId);
    TargetProgressItem* item = it == _targetProgressItems.end() ? nullptr : it->second.get();
    if (!item) return Vector3();
    return item->iconTarget ? item->iconTarget->transform()->position() : item->transform()->position();
}

void LevelTargetsProgress::Reflect(engine::ClassBuilder<LevelTargetsProgress>& c) {
    c.base<engine::Component>()
        .field("bg", &LevelTargetsProgress::bg)
        .field("nodeTargets", &LevelTargetsProgress::nodeTargets)
        .field("cellTemplate", &LevelTargetsProgress::cellTemplate)
        .method("SetProgress", &LevelTargetsProgress::SetProgress)
        .method("GetItemPosition", &LevelTargetsProgress::GetItemPosition);
}

// ---- BallsCountBlock -------------------------------------------------------------------------

void BallsCountBlock::Awake() {
    // The marker stays hidden until RunSubBallAnim shows it for the first miss.
    if (subBall) subBall->SetActive(false);
}

void BallsCountBlock::SetBallCount(int32_t count) {
    if (ballCountText) ballCountText->text = std::to_string(count);
}

void BallsCountBlock::RunSubBallAnim() {
    GameObject* marker = subBall.get();
    if (!marker) return;
    // Switched on before the animation is played, since Awake has left the object inactive.
    marker->SetActive(true);
    if (auto* anim = marker->GetComponent<engine::Animator>()) anim->Play("SubBallCount", 0, 0);
}

void BallsCountBlock::Reflect(engine::ClassBuilder<BallsCountBlock>& c) {
    c.base<engine::Component>()
        .field("subBall", &BallsCountBlock::subBall)
        .field("ballIcon", &BallsCountBlock::ballIcon)
        .field("ballCountText", &BallsCountBlock::ballCountText)
        .method("SetBallCount", &BallsCountBlock::SetBallCount)
        .method("RunSubBallAnim", &BallsCountBlock::RunSubBallAnim);
}

// ---- banners -------------------------------------------------------------------------------------

void LevelWinHint::Show() {
    // The object is made active before the text is looked up, so the banner appears even without a
    // text to animate.
    gameObject()->SetActive(true);
    engine::Text* t = text.get();
    if (!t) return;
    BannerStart(t);
    // Scale and fade are separate tweens and run side by side, both done after half a second.
    engine::Tween::Scale(t->transform(), 1.f, BANNER_IN);
    engine::Tween::Fade(t, 1.f, BANNER_IN);
}

void LevelWinHint::Hide() {
    engine::Text* t = text.get();
    if (!t) return;
    // Only the text fades out; the object stays active. A later Show starts again from the nearly
    // clear state.
    engine::Tween::Fade(t, 0.f, BANNER_IN).OnComplete([] { engine::Log::Info("LevelWinHint Show Done"); });
}

void LevelWinHint::Reflect(engine::ClassBuilder<LevelWinHint>& c) {
    c.base<engine::Component>()
        .field("text", &LevelWinHint::text)
        .method("Show", &LevelWinHint::Show)
        .method("Hide", &LevelWinHint::Hide);
}

void LevelBonusHint::Show() {
    gameObject()->SetActive(true);
    if (engine::Text* title = textTitle.get()) {
        engine::Transform* t = title->transform();
        BannerStart(title);
        engine::Tween::Scale(t, 1.f, BANNER_IN);
        engine::Sequence a = engine::Sequence::Create();
        // The title fades in until 0.5 seconds, holds for 2, then moves from 2.5 to 3.5 seconds.
        a.Append(engine::Tween::Fade(title, 1.f, BANNER_IN)).AppendInterval(2).Append(MoveToHeight(t, 140, 1));
        a.SetTarget(title->gameObject());
        // Steps of one sequence run one after another, so shrinking during the move needs a second
        // sequence. Its wait of 2.5 equals the fade plus the hold above; change one and the other
        // must follow.
        engine::Sequence b = engine::Sequence::Create();
        b.AppendInterval(2.5f).Append(engine::Tween::Scale(t, 0.6f, 1));
        b.SetTarget(title->gameObject());
    }
    if (engine::Text* second = textDouble.get()) {
        engine::Transform* t = second->transform();
        SetAlpha(second, BANNER_START_ALPHA);
        engine::Sequence a = engine::Sequence::Create();
        // The second line waits 1 second, fades in until 1.5 and holds until 2.5. It then moves
        // together with the title, ending at height 80 below the title's 140.
        a.AppendInterval(1).Append(engine::Tween::Fade(second, 1.f, BANNER_IN)).AppendInterval(1).Append(MoveToHeight(t, 80, 1));
        a.SetTarget(second->gameObject());
        engine::Sequence b = engine::Sequence::Create();
        // The same 2.5 seconds as the steps before the move above (1 + 0.5 + 1), so shrinking and
        // moving start together.
        b.AppendInterval(2.5f).Append(engine::Tween::Scale(t, 0.6f, 1));
        b.SetTarget(second->gameObject());
    }
}

void LevelBonusHint::Reflect(engine::ClassBuilder<LevelBonusHint>& c) {
    c.base<engine::Component>()
        .field("textTitle", &LevelBonusHint::textTitle)
        .field("textDouble", &LevelBonusHint::textDouble)
        .method("Show", &LevelBonusHint::Show);
}

}  // namespace swish
