/*
 * Turns a city name into a pose of the globe and plays such poses as timed legs. A move goes from
 * ToPlace or SpinIn through ToPos, which builds one or two keyframes with calRotate, to RotateTo,
 * which either applies the last one or puts the current pose in front and sets needResize; Update
 * then calls UpdateTrans until the last leg ends. Awake stores the landmark scales that OnEnable's
 * pop reads, so it has to run first. City colours and lights are independent of the motion and
 * touch none of its keyframes.
 */
#include "src/levels/earth.h"

#include "src/common/common_util.h"
#include "src/config/orvo_game_config.h"
#include "src/data/data_levels.h"
#include "src/levels/levels_layer_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/math/mathf.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/time/time.h"
#include "engine/view/light.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace swish {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace {

// Works byte by byte. The lambda takes an unsigned char because std::tolower is undefined for
// negative values, which a plain char can hold for bytes outside ASCII.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The half the level select shows; DAY when there is none.
StageDayMode ShownHalf() {
    LevelsLayerManager* screen = LevelsLayerManager::s_instance.get();
    return screen ? screen->DayMode() : StageDayMode::DAY;
}

engine::Transform* TransformOf(const engine::Ref<GameObject>& go) { return go ? go->transform() : nullptr; }

}  // namespace

// ---- lifecycle ----

void Earth::Awake() {
    FaceMarkersOutward();
    originScale = transform()->localScale();
    landmarkScales_.clear();
    // An empty landmark slot still gets an entry, which keeps landmarkScales_ and landMarks on the
    // same indexes for PopLandmarks.
    for (const auto& mark : landMarks) landmarkScales_.push_back(mark ? mark->transform()->localScale() : Vector3::one());
}

void Earth::OnEnable() {
    const int32_t chapter = LevelsLayerManager::GetCurChapter(ShownHalf());
    engine::Log::Info("Earth.OnEnable chapter={0}", chapter);
    PopLandmarks();
    SpinIn(chapter);
}

// The colours show the progress of this moment. Update does not refresh them, so a chapter opened
// later needs another call of ColourCities.
void Earth::Start() { ColourCities(ShownHalf()); }

void Earth::Update() {
    if (needResize) UpdateTrans();
    // A per-frame step: the drift speed follows the frame rate.
    if (cloudNode && earthObj)
        cloudNode->transform()->RotateAround(earthObj->transform()->position(), Vector3::up(), CLOUD_DEGREES_PER_FRAME);
}

void Earth::FaceMarkersOutward() {
    const Vector3 centre = earthObj ? earthObj->transform()->position() : transform()->position();
    for (const auto& place : places) {
        if (!place) continue;
        const Vector3 out = place->transform()->position() - centre;
        // A marker exactly at the centre has no outward direction and keeps its rotation.
        if (out.sqrMagnitude() > 0) place->transform()->SetRotation(Quaternion::LookRotation(out));
    }
}

// Each landmark pops from its own scale (kept when woken). A pop still running when the globe is
// enabled again is ended first: reading the scale mid-pop would leave the landmark the wrong size.
void Earth::PopLandmarks() {
    for (auto& pop : pops_) pop.Kill();
    pops_.clear();
    for (std::size_t i = 0; i < landMarks.size() && i < landmarkScales_.size(); ++i) {
        GameObject* mark = landMarks[i].get();
        if (!mark) continue;
        engine::Transform* t = mark->transform();
        const Vector3 s = landmarkScales_[i];
        // Shrunk here and not by the sequence, which begins with a wait: landmark 3 starts after 1
        // + 0.1 x 3 = 1.3 seconds and would stand at its old size until then.
        t->SetLocalScale(s * POP_FROM);
        engine::Sequence pop = engine::Sequence::Create();
        pop.AppendInterval(POP_DELAY + POP_STAGGER * static_cast<float>(i))
            .Append(engine::Tween::Scale(t, s * POP_PEAK, POP_GROW))
            .Append(engine::Tween::Scale(t, s, POP_SETTLE));
        pop.SetTarget(mark);
        pops_.push_back(pop);
    }
}

// Puts the globe at the city turned back by SPIN_IN_DEGREES and a little small, then spins it in.
void Earth::SpinIn(int32_t chapter) {
    OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    const ChapterConfig* row = cfg ? cfg->GetChapterConfig(chapter) : nullptr;
    // A chapter without a row looks up an empty name, which normally ends in the fallback position
    // (0, 0, -1), so the globe still spins in.
    const Vector3 p = getPosByName(row ? row->name : std::string());
    // The time of -1 makes ToPos pass no durations, so this pose is applied at once. It must come
    // before the timed call, which takes the pose it finds as its first keyframe.
    ToPos(CommonUtil::rotateByEuler(p, 0, SPIN_IN_DEGREES, 0), Vector3::one() * SPIN_IN_SCALE, -1, false);
    ToPos(p, Vector3::one(), SPIN_IN_SECONDS, true);
}

// ---- moves ----

void Earth::ToPlace(const std::string& name, Vector3 scale) { ToPos(getPosByName(name), scale, MOVE_SECONDS, false); }

Earth::Pose Earth::calRotate(Vector3 pos) {
    engine::Log::Info("Earth.ToPos pos={0}", pos);
    Pose pose;
    // Leaving out the height keeps the turn purely about the vertical axis; the height is dealt
    // with by the tilt alone.
    const Vector3 flat(pos.x, 0, pos.z), facing(0, 0, -1);
    // Straight behind, the from-to rotation has no unique axis: half a turn about the vertical.
    if (flat.sqrMagnitude() > 0 && Vector3::Dot(flat.normalized(), facing) < -1.f + 1e-6f)
        pose.turn = Quaternion::AngleAxis(180, Vector3::up());
    else
        pose.turn = Quaternion::FromToRotation(flat, facing);
    const float len = pos.magnitude();
    // A city at (0, 1, -1) has length 1.414 and latitude asin(0.707) = 45 degrees, which gives a
    // tilt of 20 - 45 = -25 degrees. The clamp keeps a ratio rounded slightly past 1 from turning
    // into NaN in asin.
    const float latitude = len > 0 ? std::asin(std::clamp(pos.y / len, -1.f, 1.f)) * engine::Mathf::Rad2Deg : 0.f;
    pose.tilt = Quaternion::AngleAxis(TILT_DEGREES - latitude, Vector3::right());
    return pose;
}

void Earth::ToPos(Vector3 pos, Vector3 scale, float time, bool bounce) {
    std::vector<Quaternion> turns, tilts;
    std::vector<Vector3> scales;
    std::optional<std::vector<float>> durations;
    if (time > 0) durations.emplace();
    // Fills the three keyframe lists together, so they have the equal lengths that RotateTo
    // insists on.
    auto addLeg = [&](Vector3 at, float seconds) {
        const Pose pose = calRotate(at);
        turns.push_back(pose.turn);
        tilts.push_back(pose.tilt);
        scales.push_back(scale);
        if (durations) durations->push_back(seconds);
    };
    // For SpinIn the first leg takes 0.5 seconds to a point 3 degrees off the city and the second
    // 0.1 seconds back, 0.6 seconds in all.
    if (bounce) addLeg(CommonUtil::rotateByEuler(pos, 0, BOUNCE_DEGREES, 0), time);
    addLeg(pos, bounce ? SETTLE_SECONDS : time);
    RotateTo(turns, tilts, scales, durations);
}

void Earth::RotateTo(const std::vector<Quaternion>& turns, const std::vector<Quaternion>& tilts,
                     const std::vector<Vector3>& scales, const std::optional<std::vector<float>>& durations) {
    engine::Log::Info("Earth.RotateTo scale={0}", scales.empty() ? Vector3::one() : scales.back());
    engine::Transform* rootT = TransformOf(root);
    if (!rootT || turns.empty() || turns.size() != tilts.size() || turns.size() != scales.size()) return;
    if (!durations) {
        rootT->SetLocalRotation(turns.back());
        transform()->SetLocalRotation(tilts.back());
        rootT->SetLocalScale(scales.back());
        return;
    }
    // The current pose becomes keyframe 0, so n targets give n + 1 keyframes and n legs. This is
    // also what lets a new move take over halfway through an old one without a jump.
    seqRootRotate.assign(1, rootT->localRotation());
    seqRootRotate.insert(seqRootRotate.end(), turns.begin(), turns.end());
    seqRotate.assign(1, transform()->localRotation());
    seqRotate.insert(seqRotate.end(), tilts.begin(), tilts.end());
    seqScale.assign(1, rootT->localScale());
    seqScale.insert(seqScale.end(), scales.begin(), scales.end());
    // There must be one duration per target, since UpdateTrans uses the index of a duration to
    // read keyframes i and i + 1.
    seqResizeTime = *durations;
    currentLerpTime = 0;
    resizeIdx = 0;
    needResize = !seqResizeTime.empty();
}

void Earth::UpdateTrans() {
    engine::Transform* rootT = TransformOf(root);
    // This method is also registered for outside callers, so it checks its own state. A missing
    // root or an index past the last leg cancels the motion without raising OnFinishMove.
    if (!needResize || !rootT || resizeIdx >= static_cast<int32_t>(seqResizeTime.size())) {
        needResize = false;
        return;
    }
    currentLerpTime += engine::Time::unscaledDeltaTime();
    const std::size_t i = static_cast<std::size_t>(resizeIdx);
    const float d = seqResizeTime[i];
    engine::Log::Info("Earth.UpdateTrans {0}/{1}", currentLerpTime, d);
    // Halfway through a leg k is 0.5^0.6, about 0.66, so two thirds of the way are done in half
    // the time. A leg of no length gets k = 1 and ends in this same frame.
    const float k = d > 0 ? std::pow(currentLerpTime / d, EASE_POWER) : 1.f;
    transform()->SetLocalRotation(Quaternion::Lerp(seqRotate[i], seqRotate[i + 1], k));
    rootT->SetLocalRotation(Quaternion::Lerp(seqRootRotate[i], seqRootRotate[i + 1], k));
    rootT->SetLocalScale(Vector3::Lerp(seqScale[i], seqScale[i + 1], k));
    if (k < 1) return;
    currentLerpTime = 0;  // the excess time is dropped
    if (++resizeIdx < static_cast<int32_t>(seqResizeTime.size())) return;
    // Cleared before the event is raised: a handler may start the next move, which sets the flag
    // again, and clearing it afterwards would stop that move at once.
    needResize = false;
    OnFinishMove.Raise();
}

// ---- cities ----

GameObject* Earth::getPlaceByName(const std::string& name) const {
    const std::string wanted = Lower(name);
    for (const auto& place : places)
        if (place && Lower(place->name()) == wanted) return place.get();
    return nullptr;
}

Vector3 Earth::getPosByName(const std::string& name) const {
    GameObject* place = getPlaceByName(name);
    return place ? place->transform()->localPosition() : Vector3(0, 0, -1);
}

void Earth::SetDayMode(StageDayMode mode) {
    const float intensity = mode == StageDayMode::DAY ? 0.f : 1.f;
    for (const auto& place : places) {
        engine::Light* light = place ? place->GetComponentInChildren<engine::Light>(true) : nullptr;
        if (!light) continue;
        // The tween runs on after this call returns, so both lambdas hold their own reference and
        // test it before each use, as the light may be gone by then.
        engine::Ref<engine::Light> held(light);
        engine::Tween::To([held] { return held ? held->intensity : 0.f; },
                          [held](float v) {
                              if (held) held->intensity = v;
                          },
                          intensity, CITY_LIGHT_SECONDS)
            .SetTarget(light);
    }
}

void Earth::ColourCities(StageDayMode mode) {
    OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    if (!cfg) return;
    const int32_t open = DataLevels::getInstance().getMaxOpenChapter(mode);
    // Chapter and marker are linked by name alone. A chapter whose name matches no marker is
    // skipped without a message.
    for (const auto& chapter : cfg->ChapterConfigs()) {
        GameObject* place = getPlaceByName(chapter->name);
        auto* city = place ? place->GetComponent<EarthCity>() : nullptr;
        if (!city || !city->colorRenderer) continue;
        // With chapter 3 the highest open one, chapters 1 and 2 get passedMat, chapter 3 openMat
        // and chapter 4 lockedMat.
        const auto& mat = chapter->chapter > open ? lockedMat : chapter->chapter == open ? openMat : passedMat;
        city->colorRenderer->SetSharedMaterial(mat);
    }
}

// ---- registration ----

void Earth::Reflect(engine::ClassBuilder<Earth>& c) {
    using E = Earth;
    // The strings are the registered names, separate from the C++ identifiers: a member can be
    // renamed freely as long as its string stays.
    c.base<engine::Component>()
        .field("root", &E::root)
        .field("earthObj", &E::earthObj)
        .field("cloudNode", &E::cloudNode)
        .field("places", &E::places)
        .field("landMarks", &E::landMarks)
        .field("passedMat", &E::passedMat)
        .field("openMat", &E::openMat)
        .field("lockedMat", &E::lockedMat)
        .field("originScale", &E::originScale)
        .field("needResize", &E::needResize)
        .field("currentLerpTime", &E::currentLerpTime)
        .field("resizeIdx", &E::resizeIdx)
        .event("OnFinishMove", &E::OnFinishMove)
        .method("ToPlace", &E::ToPlace)
        .method("ToPos", &E::ToPos)
        .method("getPlaceByName", &E::getPlaceByName)
        .method("getPosByName", &E::getPosByName)
        .method("SetDayMode", &E::SetDayMode)
        .method("UpdateTrans", &E::UpdateTrans);
}

void EarthCity::Reflect(engine::ClassBuilder<EarthCity>& c) {
    c.base<engine::Component>().field("colorRenderer", &EarthCity::colorRenderer);
}

}  // namespace swish
