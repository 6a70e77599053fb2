// GameController: replacing the player figure, the court environment and the basket pole, and
// the store pickers' bus events that ask for it.
#include "src/modes/game_controller.h"

#include "src/common/common_util.h"
#include "src/common/generic_dictionary.h"
#include "src/common/random_util.h"
#include "src/common/sound_controller.h"
#include "src/config/orvo_game_config.h"
#include "src/game/basketball_court_env.h"
#include "src/game/basketball_player.h"
#include "src/game/dunker.h"
#include "src/game/reverse_shooter.h"
#include "src/game/shooter.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/physics/cloth.h"
#include "engine/scene/scene_loader.h"

#include <vector>

namespace swish {

using engine::GameObject;

namespace {

// Swaps the player figure, the court or the pole under sceneObj for a new instance of a configured
// template, and answers the store events that ask for a swap. Each replacement finds its template
// before it destroys anything, so an unknown id or a missing sceneObj leaves the old object in
// place. A pole swap reaches further than the others: the throwers get the new ring and net, then
// OnPoleReplace is raised, then the ring's position is recorded. A ball chosen in the store goes
// to the active thrower and leaves the scene objects alone.
std::vector<GameObject*> DirectChildrenTagged(GameObject* parent, std::string_view tag) {
    std::vector<GameObject*> out;
    if (!parent) return out;
    for (engine::Transform* t : parent->transform()->children())
        if (t->gameObject()->CompareTag(tag)) out.push_back(t->gameObject());
    return out;
}

}  // namespace

void GameController::ReplacePlayer(int32_t playerId) {
    OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    if (!cfg || !cfg->getPlayerCfg(playerId)) return;
    auto tmpl = cfg->getPlayerById(playerId);
    if (!tmpl || !sceneObj) return;
    // The old figure's held ball, position and rotation are read before it is destroyed;
    // afterwards old is only tested for null and never dereferenced.
    GameObject* old = CommonUtil::getChildByTag(sceneObj.get(), "player", false);
    GameObject* ballInHand = nullptr;
    engine::Vector3 pos;
    engine::Quaternion rot;
    if (old) {
        if (auto* fig = old->GetComponent<BasketballPlayer>()) ballInHand = fig->ballInHand.get();
        pos = old->transform()->position();
        rot = old->transform()->rotation();
        engine::Destroy(old);
    }
    GameObject* fresh = engine::Instantiate(tmpl, sceneObj->transform());
    if (!fresh) return;
    // Null when the template carries no BasketballPlayer, which is why the later uses test player
    // again.
    player = fresh->GetComponent<BasketballPlayer>();
    if (player) player->shooter = shooter;
    // Without an old figure there is no pose to hand over, and the new one keeps the pose it was
    // instantiated with.
    if (old) {
        fresh->transform()->SetPosition(pos);
        fresh->transform()->SetRotation(rot);
        if (ballInHand && player) player->SetBallInHand(ballInHand, true);
    }
    fresh->SetActive(false);  // shown when the first ball is added
}

void GameController::ReplaceEnv(int32_t envId, EnvPlayMode mode) {
    // Stored before any lookup, so the mode changes even when the court stays; NotifyChangeEnv
    // passes it back in, which keeps the mode across a store purchase.
    envMode = mode;
    engine::Log::Info("GameController.ReplaceEnv {0}", envId);
    OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    const EnvConfig* env = cfg ? cfg->GetEnvCfg(envId) : nullptr;
    if (!env) return;
    // Without a court template the scene keeps the court it has.
    auto tmpl = cfg->getEnvByName(env->prefab);
    if (!tmpl || !sceneObj) {
        engine::Log::Warn("GameController.ReplaceEnv {0}: no court template '{1}'; the court stays", envId, env->prefab);
        return;
    }
    if (GameObject* old = CommonUtil::getChildByTag(sceneObj.get(), "env", false)) engine::Destroy(old);
    GameObject* court = engine::Instantiate(tmpl, sceneObj->transform());
    if (court)
        if (auto* courtEnv = court->GetComponent<BasketballCourtEnv>()) courtEnv->SetPlayMode(mode);
    SoundController* snd = SoundController::instance.get();
    // An empty list must be skipped, because size() - 1 would wrap around to a huge index.
    if (snd && !env->musics.empty()) {
        // Both bounds are inclusive: with three tracks the pick is 0, 1 or 2.
        std::uniform_int_distribution<std::size_t> pick(0, env->musics.size() - 1);
        snd->PlayBgMusicWithName(env->musics[pick(RandomUtil::Generator())]);
    }
}

void GameController::ReplacePole(int32_t poleId) {
    engine::Log::Info("GameController.ReplacePole {0}", poleId);
    OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    auto tmpl = cfg ? cfg->getPoleById(poleId) : nullptr;
    if (!tmpl || !sceneObj) {
        engine::Log::Warn("GameController.ReplacePole {0}: no pole template; the pole stays", poleId);
        return;
    }
    // The matches are gathered into a list of their own first, so destroying a pole cannot disturb
    // a walk over sceneObj's children. Every direct child with the tag goes, not just the first.
    for (GameObject* old : DirectChildrenTagged(sceneObj.get(), "pole")) engine::Destroy(old);
    GameObject* fresh = engine::Instantiate(tmpl, sceneObj->transform());
    if (!fresh) return;
    pole = fresh;
    fresh->transform()->SetLocalPosition(engine::Vector3(0, 0, 0));
    // Bound before the event is raised, so listeners find the throwers already aiming at the new
    // ring.
    BindRing(CommonUtil::getChildByName(fresh, "ring", true));
    OnPoleReplace.Raise();
    // Read after the event, so a listener that moves the pole or ring is accounted for.
    // CreateObstacles measures its flight path against this point.
    if (GameObject* ring = getRing()) originRingPos = ring->transform()->position();
}

// Every thrower aims at the new ring and its balls push the new net.
void GameController::BindRing(GameObject* ring) {
    // A null ring gives a null cloth, and both are still handed on, so no thrower keeps pointers
    // into the pole that was destroyed.
    GameObject* clothObj = ring ? CommonUtil::getChildByName(ring, "netCloth", true) : nullptr;
    engine::Cloth* cloth = clothObj ? clothObj->GetComponent<engine::Cloth>() : nullptr;
    if (Shooter* s = shooter.get()) {
        s->SetRing(ring);
        s->SetNet(cloth);
    }
    // The comma joins both assignments into one statement, so the if guards the net as well as the
    // ring.
    if (Dunker* d = dunker.get()) d->ring = ring, d->net = cloth;
    if (ReverseShooter* r = rShooter.get()) r->ring = ring, r->net = cloth;
}

// ---- the store pickers ---------------------------------------------------------------------------

void GameController::NotifyChangeEnv(const GenericDictionary& bag) { ReplaceEnv(bag.GetValueInt("env", 0), envMode); }

void GameController::NotifyChangePole(const GenericDictionary& bag) { ReplacePole(bag.GetValueInt("pole", 0)); }

void GameController::NotifyShopUse(const GenericDictionary& bag) {
    if (bag.GetValueInt("type", 0) != static_cast<int32_t>(DressType::BALL)) return;
    const int32_t id = bag.GetValueInt("id", 0);
    // The shooter takes precedence; the dunker is asked only in a scene without one.
    if (Shooter* s = shooter.get()) {
        s->ChangeBall(id);
    } else if (Dunker* d = dunker.get()) {
        // Without a config the dunker keeps the prefab it has.
        if (OrvoGameConfig* cfg = OrvoGameConfig::instance.get()) d->BallPrefab = cfg->GetBallPrefabById(id);
    }
}

}  // namespace swish
