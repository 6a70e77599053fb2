#include "src/game/audience.h"
#include "src/game/audience_timers.h"

#include "src/common/common_util.h"
#include "src/config/orvo_game_config.h"
#include "src/game/basketball_player.h"
#include "src/gamevs/game_vs_controller.h"
#include "src/modes/game_controller.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/math/same_bits.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/time/time.h"
#include "engine/view/camera.h"

#include <algorithm>
#include <cmath>

namespace swish {

using engine::GameObject;
using engine::SameBits;
using engine::Vector3;
using State = AudiencePerson::State;

const AudiencePerson::Levels AudiencePerson::stateLevelsSit = {
    {State::SitIdle, State::SitTalk, State::SitListen}, {State::SitClap}, {State::SitCheer}};
const AudiencePerson::Levels AudiencePerson::stateLevelsStand = {
    {State::StandIdle, State::StandTalk, State::StandListen}, {State::StandClap}, {State::StandCheer}};

namespace {

constexpr float kStandChance = 0.3f;  // a rise that stands up, a fall that sits down

// The main camera, looked up again only when the one found last is gone or no longer main: the
// tag search walks every object of the scene, and a court's seats ask several times a frame.
engine::Camera* MainCamera() {
    static engine::Ref<engine::Camera> cam;
    engine::Camera* c = cam.get();
    if (!c || !c->isActiveAndEnabled() || !c->gameObject()->CompareTag("MainCamera")) cam = c = engine::Camera::main();
    return c;
}

// A transform's world position, worked out again only after the transform may have moved (its
// world version changed) or another transform is asked about: the seats of a court ask for the
// same camera, player and pole many times a frame while they stand still.
struct KnownPosition {
    engine::Ref<engine::Transform> of;
    uint64_t version = 0;
    Vector3 at;
    Vector3 Read(engine::Transform* t) {
        const uint64_t v = t->worldVersion();  // read first: a later move changes it again
        if (v != version || of.get() != t) {
            at = t->position();
            version = v;
            of = t;
        }
        return at;
    }
};

const char* StateName(State s) {
    switch (s) {
        case State::SitIdle: return "SitIdle";
        case State::SitTalk: return "SitTalk";
        case State::SitListen: return "SitListen";
        case State::SitClap: return "SitClap";
        case State::SitCheer: return "SitCheer";
        case State::StandIdle: return "StandIdle";
        case State::StandTalk: return "StandTalk";
        case State::StandListen: return "StandListen";
        case State::StandClap: return "StandClap";
        case State::StandCheer: return "StandCheer";
        case State::None: break;
    }
    return "None";
}

}  // namespace

std::mt19937& AudiencePerson::Random() {
    static std::mt19937 gen(20240517u);
    return gen;
}

float AudiencePerson::Draw01() { return std::uniform_real_distribution<float>(0.f, std::nextafter(1.f, 2.f))(Random()); }

int32_t AudiencePerson::DrawInt(int32_t min, int32_t max) {
    if (min >= max) return min;
    return std::uniform_int_distribution<int32_t>(min, max - 1)(Random());
}

// ---------------------------------------------------------------------------------------------
// AudiencePerson: models and levels

void AudiencePerson::Awake() {
    objects.assign(prefabs.size(), {});
    // Level 1 is chosen at once, but its model is made only when it is first shown: a seat that
    // starts nearer the camera never makes it.
    lod = 1;
    SetUpdateCalls(false);  // only a full-detail spectator tests its mood
}

void AudiencePerson::Start() {
    started_ = true;
    FollowMoodCount();
    lastUpStateTime = lastDownStateTime = engine::Time::timeSinceLevelLoad();
    // A seat shows its spectator's first level when it starts; one placed without a seat
    // shows level 1 now.
    engine::Transform* parent = transform()->parent();
    if (!parent || !parent->gameObject()->GetComponent<AudienceSeat>()) SetLod(lod);
}

GameObject* AudiencePerson::Model(int32_t level) const {
    if (level < 1 || level > static_cast<int32_t>(objects.size())) return nullptr;
    return objects[static_cast<std::size_t>(level - 1)].get();
}

void AudiencePerson::SetLodMin(int32_t level) { lodMin = std::clamp(level, 1, std::max(1, ModelCount())); }
void AudiencePerson::SetLodMax(int32_t level) { lodMax = std::clamp(level, 1, std::max(1, ModelCount())); }

void AudiencePerson::SetLod(int32_t level) {
    if (level < lodMin || level > lodMax) {
        engine::Log::Error("AudiencePerson.SetLod {0}", level);
        level = std::clamp(level, lodMin, lodMax);
    }
    if (level == lod && (level == 0 || Model(level))) return;
    if (level != lod) engine::Log::Info("AudiencePerson.SetLod {0}", level);
    lod = level;
    FollowMoodCount();
    if (level > 0) ShowModel(level);
}

void AudiencePerson::ShowModel(int32_t level) {
    const auto idx = static_cast<std::size_t>(level - 1);
    if (idx >= prefabs.size()) return;
    if (!objects[idx] && prefabs[idx]) {
        GameObject* m = engine::Instantiate(prefabs[idx], transform());
        if (!m) return;
        m->transform()->SetLocalPosition(Vector3::zero());
        m->transform()->SetLocalRotation(engine::Quaternion::identity());
        objects[idx] = m;
        // Neighbours start at different points of their idle loop, so they do not move in step.
        if (engine::Animator* a = GetAnimator()) a->Play("idle", -1, Draw01());
    }
    for (auto& o : objects)
        if (o) o->SetActive(o.get() == objects[idx].get());
    SetState(state);
}

engine::Animator* AudiencePerson::GetAnimator() const {
    GameObject* m = Model(lod);
    if (!m) return nullptr;
    if (auto* l = m->GetComponent<AudiencePersonLod>(); l && l->animatorObj)
        return l->animatorObj->GetComponent<engine::Animator>();
    return m->GetComponent<engine::Animator>();
}

// ---------------------------------------------------------------------------------------------
// AudiencePerson: moods

void AudiencePerson::SetState(State s) {
    engine::Log::Info("AudiencePerson.SetState {0}", StateName(s));
    state = s;
    if (engine::Animator* a = GetAnimator()) a->SetInteger("state", static_cast<int>(s));
}

int AudiencePerson::StateLevel(State s) {
    for (const Levels* family : {&stateLevelsSit, &stateLevelsStand})
        for (std::size_t level = 0; level < family->size(); ++level)
            if (std::find((*family)[level].begin(), (*family)[level].end(), s) != (*family)[level].end())
                return static_cast<int>(level);
    return 0;
}

State AudiencePerson::RandState(bool seated, int level) {
    const auto& list = (seated ? stateLevelsSit : stateLevelsStand)[static_cast<std::size_t>(level)];
    if (list.size() == 1) return list.front();
    return list[static_cast<std::size_t>(DrawInt(0, static_cast<int32_t>(list.size())))];
}

void AudiencePerson::UpState() {
    const int L = StateLevel(state);
    if (isStateSit(state)) {
        const float r = Draw01();
        if (L == kTopLevel || r < kStandChance) SetState(RandState(false, L));  // stands up
        else SetState(RandState(true, L + 1));
        return;
    }
    if (L == kTopLevel) return;
    SetState(RandState(false, L + 1));
}

void AudiencePerson::DownState() {
    const int L = StateLevel(state);
    if (isStateSit(state)) {
        if (L == 0) return;
        SetState(RandState(true, L - 1));
        return;
    }
    const float r = Draw01();
    if (L == 0 || r < kStandChance) SetState(RandState(true, L));  // sits down
    else SetState(RandState(false, L - 1));
}

int AudiencePerson::MoodChange(float r, int32_t c, float ramp) {
    if (c < 0) return 0;
    const float pUp = static_cast<float>(std::min(c, 8)) * 0.1f * ramp;
    const float fall = c == 0 ? 0.7f : 1 - 0.1f * static_cast<float>(std::max(8 - c, 0)) * ramp;
    if (r < pUp) return 1;
    if (r > fall) return -1;
    return 0;
}

int32_t AudiencePerson::SceneCombo() {
    int32_t c = -1;
    if (GameController* gc = GameController::instance.get()) c = gc->comboGoals;
    if (GameVsController* vs = GameVsController::instance.get()) c = vs->getComboGoals();
    return c;
}

void AudiencePerson::OnEnable() { FollowMoodCount(); }
void AudiencePerson::OnDisable() { FollowMoodCount(); }

void AudiencePerson::OnDestroy() {
    if (moodTimer_ < 0) return;
    if (AudienceSeatTimers* timers = AudienceSeatTimers::Of(false)) timers->RemoveMood(this);
    moodTimer_ = -1;
}

void AudiencePerson::FollowMoodCount() {
    const bool count = started_ && isActiveAndEnabled() && lod == 3;
    if (count == (moodTimer_ >= 0)) return;
    AudienceSeatTimers* timers = AudienceSeatTimers::Of(count);
    if (!timers) return;
    // Its own Update would count it in this frame's pass still (as it stands now) when the pass
    // has not reached it: a timer joining after this frame's count is counted now, one leaving
    // after being counted gets its value back.
    engine::Runtime* rt = engine::Runtime::Current();
    const bool ahead = rt && rt->UpdatePassAhead(*this);
    const int64_t frame = engine::Time::frameCount();
    if (count) {
        timers->AddMood(this);
        if (ahead && timers->countedFrame == frame && countedFrame_ != frame) CountMood(frame, engine::Time::unscaledDeltaTime());
        return;
    }
    timers->RemoveMood(this);
    SetUpdateCalls(false);
    if (ahead && countedFrame_ == frame) {
        updateStateCd = countedFrom_;
        countedFrame_ = -1;
    }
}

void AudiencePerson::Update() {
    SetUpdateCalls(false);  // on again when its timer next runs out
    if (lod != 3 || updateStateCd > 0) return;
    const float t = engine::Time::timeSinceLevelLoad();
    const float r = Draw01();
    const float ramp = std::min((t - lastUpStateTime) * 0.2f, 1.f);
    switch (MoodChange(r, SceneCombo(), ramp)) {
        case 1:
            UpState();
            lastUpStateTime = t;
            break;
        case -1:
            DownState();
            lastDownStateTime = t;
            break;
        default: break;
    }
    updateStateCd = r + 1;
}

void AudiencePerson::Reflect(engine::ClassBuilder<AudiencePerson>& c) {
    using P = AudiencePerson;
    c.base<engine::Component>()
        .field("state", &P::state)
        .field("prefabs", &P::prefabs)
        .field("lodMin", &P::lodMin)
        .field("lodMax", &P::lodMax)
        .field("lod", &P::lod)
        .field("objects", &P::objects)
        .field("updateStateCd", &P::updateStateCd)
        .field("lastUpStateTime", &P::lastUpStateTime)
        .field("lastDownStateTime", &P::lastDownStateTime)
        .method("SetState", &P::SetState)
        .method("SetLod", &P::SetLod)
        .method("SetLodMin", &P::SetLodMin)
        .method("SetLodMax", &P::SetLodMax)
        .method("UpState", &P::UpState)
        .method("DownState", &P::DownState)
        .staticMethod("RandState", &P::RandState)
        .staticMethod("StateLevel", &P::StateLevel)
        .staticMethod("isStateSit", &P::isStateSit)
        .staticMethod("isStateStand", &P::isStateStand);
}

// ---------------------------------------------------------------------------------------------
// AudienceSeat

void AudienceSeat::Awake() {
    OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    const auto* templates = cfg ? &cfg->audiencePrefabs : nullptr;
    if (!templates || templates->empty()) {
        // One line for the whole court, not one per seat.
        static engine::Ref<GameObject> warnedCourt;
        GameObject* court = transform()->root()->gameObject();
        if (warnedCourt.get() != court)
            engine::Log::Error("AudienceSeat.Awake no spectator templates (audiencePrefabs): seats stay empty");
        warnedCourt = court;
    } else {
        const auto& t = (*templates)[static_cast<std::size_t>(AudiencePerson::DrawInt(0, static_cast<int32_t>(templates->size())))];
        GameObject* spectator = t ? engine::Instantiate(t, transform()) : nullptr;
        person = spectator ? spectator->GetComponent<AudiencePerson>() : nullptr;
    }
    if (person) {
        person->SetLodMax(lodMax);
        person->SetLodMin(lodMin);
        person->transform()->SetLocalPosition(Vector3::zero());
        person->transform()->SetLocalRotation(engine::Quaternion::identity());
        if (!isSit) person->SetState(AudiencePerson::State::StandIdle);
    }
    if (hideChair && chair) {
        engine::Destroy(chair.get());
        chair = nullptr;
    }
}

void AudienceSeat::Start() {
    SetLod(CalLod());
    SetUpdateCalls(false);  // called when its timer runs out
    AudienceSeatTimers::Of(true)->Add(this);
}

void AudienceSeat::OnEnable() {
    if (AudienceSeatTimers* t = Timers()) t->SetCounting(this, true);
}

void AudienceSeat::OnDisable() {
    if (AudienceSeatTimers* t = Timers()) t->SetCounting(this, false);
}

void AudienceSeat::OnDestroy() {
    if (AudienceSeatTimers* t = Timers()) t->Remove(this);
}

float AudienceSeat::TimerLeft() const {
    AudienceSeatTimers* t = Timers();
    return t ? t->Left(timer_) : updateCd;
}

AudienceSeatTimers* AudienceSeat::Timers() const {
    return timer_ >= 0 ? AudienceSeatTimers::Of(false) : nullptr;
}

Vector3 AudienceSeat::Place() const {
    engine::Transform* t = gameObject()->transform();
    const uint64_t v = t->worldVersion();
    if (v != placeVersion_) {
        place_ = t->position();
        placeVersion_ = v;
    }
    return place_;
}

int32_t AudienceSeat::CalLod() const {
    static KnownPosition camera;
    int32_t level = 1;
    if (engine::Camera* cam = MainCamera()) {
        const float d2 = (camera.Read(cam->gameObject()->transform()) - Place()).sqrMagnitude();
        level = d2 < 3 ? 0 : d2 < 100 ? 3 : d2 < 400 ? 2 : 1;
    }
    return std::clamp(level, lodMin, lodMax);
}

void AudienceSeat::SetLod(int32_t level) {
    AudiencePerson* p = person.get();
    if (p) p->gameObject()->SetActive(level > 0);
    if (GameObject* c = chair.get()) c->SetActive(level > 2);  // the chair shows at full detail only
    if (level > 0 && p) p->SetLod(level);
}

// Called in the frame its timer ran out.
void AudienceSeat::Update() {
    SetUpdateCalls(false);
    AudienceSeatTimers* timers = Timers();
    if (timers) {
        if (!timers->RunOut(timer_)) {
            updateCd = timers->Left(timer_);
            return;
        }
        // Run out: the seconds below zero are not given back, as the next draw replaces them now.
    } else if (updateCd >= 0) {
        return;
    }
    SetLod(CalLod());
    TurnTowardsPlay();
    updateCd = AudiencePerson::Draw01() * 0.8f + 0.8f;
    if (timers) timers->Restart(timer_, updateCd);
}

void AudienceSeat::TurnTowardsPlay() {
    AudiencePerson* p = person.get();
    if (!p) return;
    // The play is the middle between the local player and the pole; either may be missing.
    struct Play {
        KnownPosition player, pole;
    };
    auto turn = [this, p](Play& play, const GameObject* player, const GameObject* pole) {
        if (!player || !pole) return;
        const Vector3 m = (play.player.Read(player->transform()) + play.pole.Read(pole->transform())) * 0.5f;
        Face(*p, Place() - m);
    };
    if (GameController* gc = GameController::instance.get()) {
        static Play single;
        BasketballPlayer* me = gc->player.get();
        turn(single, me ? me->gameObject() : nullptr, gc->pole.get());
    }
    if (GameVsController* vs = GameVsController::instance.get()) {
        static Play versus;
        BasketballPlayer* me = vs->getVsPlayer(0);
        turn(versus, me ? me->gameObject() : nullptr, vs->getPole(0));
    }
}

// The rotation follows from the direction and the parent's rotation alone; the transform writes
// it only when it differs from what it holds (compared as floats), so with both inputs as last
// time and the spectator still holding what it got then, the turn is left out. The parent's
// rotation and the spectator's are read as the write would read them.
// Nothing that moved the spectator or anything above it since the last turn leaves its world
// version as it was then: with the same direction, the rotations compared would be the same.
void AudienceSeat::Face(AudiencePerson& p, const Vector3& away) {
    engine::Transform* t = p.gameObject()->transform();
    LastTurn& last = lastTurn_;
    if (last.valid && SameBits(last.away, away) && t->worldVersion() == last.version && last.of.get() == t) return;
    engine::Transform* parent = t->parent();
    const engine::Quaternion parentRotation = parent ? parent->rotation() : engine::Quaternion::identity();
    const engine::Quaternion now = t->localRotation();
    const bool holds = last.valid && last.parented == (parent != nullptr) && SameBits(last.away, away) &&
                       SameBits(last.parent, parentRotation) && now.x == last.local.x && now.y == last.local.y &&
                       now.z == last.local.z && now.w == last.local.w;
    if (!holds) {
        t->SetRotation(CommonUtil::vecToQuaternion(away));
        last = {away, parentRotation, t->localRotation(), parent != nullptr, true};
    }
    last.of = t;
    last.version = t->worldVersion();
}

void AudienceSeat::Reflect(engine::ClassBuilder<AudienceSeat>& c) {
    using S = AudienceSeat;
    c.base<engine::Component>()
        .field("isSit", &S::isSit)
        .field("lodMin", &S::lodMin)
        .field("lodMax", &S::lodMax)
        .field("lod", &S::lod)
        .field("hideChair", &S::hideChair)
        .field("chair", &S::chair)
        .field("person", &S::person)
        .field("updateCd", &S::updateCd)
        .method("CalLod", &S::CalLod)
        .method("SetLod", &S::SetLod)
        .method("MyUpdate", &S::MyUpdate);
}

}  // namespace swish
