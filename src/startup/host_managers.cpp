/*
 * Gives scripts three services on scene objects: panels built from bundle templates, cached music
 * and sound effects, and a root object for pooled scene objects. Panel creation goes through the
 * resource manager to an instantiated object, then hands that object to a script callback. Music
 * runs on one audio source found in Start, so it needs Start to have run, while effects play at a
 * position and need no such source. Clips loaded here stay in a map that nothing in this code
 * empties.
 */
#include "src/startup/host_managers.h"

#include "src/startup/app_const.h"
#include "src/startup/app_facade.h"
#include "src/startup/lua_components.h"
#include "src/startup/resource_manager.h"
#include "src/startup/util.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/log/log.h"
#include "engine/scene/player_prefs.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_loader.h"

#include <fmt/format.h>

namespace swish {

// Lets the pool templates in the header log without including the log header. The text goes in as
// an argument, so braces in it are not read as placeholders.
void LogPoolError(const char* what) { engine::Log::Error("{0}", what); }

std::string TestObjectClass::ToString() const { return fmt::format("name={0} value1={1} = value2={2}", name, value1, value2); }

// ---- PanelManager ----

engine::Transform* PanelManager::Parent() {
    // A failed lookup leaves parent_ empty, so the next call searches again.
    if (!parent_)
        if (auto* go = engine::GameObject::FindWithTag("GuiCamera")) parent_ = go->transform();
    return parent_.get();
}

engine::GameObject* PanelManager::CreatePanel(const std::string& name, const std::shared_ptr<engine::Callable>& fn) {
    // The name serves as both bundle and asset prefix: "Login" loads "LoginPanel" from bundle
    // "Login".
    std::string asset = name + "Panel";
    auto* res = AppFacade::Instance().GetManager<ResourceManager>(ManagerName::Resource);
    auto prefab = res ? std::dynamic_pointer_cast<engine::Template>(res->LoadAsset(engine::Template::kKind, name, asset))
                      : nullptr;
    if (!prefab) {
        engine::Log::Error("PanelManager.CreatePanel prefab not found {0} {1}", name, asset);
        return nullptr;
    }
    engine::GameObject* go = engine::Instantiate(prefab);
    if (!go) return nullptr;
    go->SetName(asset);
    go->SetLayer(0);
    go->transform()->SetLocalScale(engine::Vector3::one());
    go->transform()->SetLocalPosition(engine::Vector3::zero());
    // Added before the callback runs, so the script receives a panel that already has its
    // LuaBehaviour.
    go->AddComponent<LuaBehaviour>();
    if (fn) {
        engine::Value v(static_cast<engine::Object*>(go));
        fn->Call(std::span<const engine::Value>(&v, 1));
    }
    engine::Log::Warn("CreatePanel::>> {0} {1}", name, asset);
    return go;
}

void PanelManager::ClosePanel(const std::string& name) {
    auto* parent = Parent();
    if (!parent) return;
    if (auto* t = parent->Find(name + "Panel")) engine::Destroy(t->gameObject());
}

void PanelManager::Reflect(engine::ClassBuilder<PanelManager>& c) {
    c.base<engine::Component>()
        .method("CreatePanel", &PanelManager::CreatePanel)
        .method("ClosePanel", &PanelManager::ClosePanel)
        .property("Parent", &PanelManager::Parent);
}

// ---- SoundManager ----

void SoundManager::Start() { audio_ = GetComponent<engine::AudioSource>(); }

void SoundManager::Add(const std::string& key, std::shared_ptr<engine::AudioClip> clip) {
    // The first clip stored under a key stays. Null is not stored, so LoadAudioClip tries a failed
    // path again on its next call.
    if (!clip || sounds_.count(key)) return;
    sounds_[key] = std::move(clip);
}

std::shared_ptr<engine::AudioClip> SoundManager::Get(const std::string& key) const {
    auto it = sounds_.find(key);
    return it == sounds_.end() ? nullptr : it->second;
}

std::shared_ptr<engine::AudioClip> SoundManager::LoadAudioClip(const std::string& path) {
    if (auto c = Get(path)) return c;
    auto clip = engine::Resources::Load<engine::AudioClip>(path);
    Add(path, clip);
    return clip;
}

// Without a stored preference the default 1 means on; any stored value other than 1 means off.
bool SoundManager::CanPlayBackSound() const { return engine::PlayerPrefs::GetInt(PREF_BACK_SOUND, 1) == 1; }
bool SoundManager::CanPlaySoundEffect() const { return engine::PlayerPrefs::GetInt(PREF_SOUND_EFFECT, 1) == 1; }

void SoundManager::PlayBacksound(const std::string& name, bool canPlay) {
    // audio_ is filled in Start, so a call before that ends here too.
    if (!audio_) {
        engine::Log::Error("SoundManager.PlayBacksound {0}: no audio source on the host object", name);
        return;
    }
    // The clip's own name, compared whole ("bg1" is not "bg10").
    bool same = audio_->clip && audio_->clip->path == name;
    // With "bg1" set, ("bg1", true) returns here, ("bg2", true) switches clips, and ("bg2", false)
    // stops "bg1", because the name does not matter when stopping.
    if (same && canPlay) return;
    if (!same && canPlay) {
        audio_->SetLoop(true);
        audio_->clip = LoadAudioClip(name);
        audio_->Play();
        return;
    }
    audio_->Stop();
    // Without this, a later request for the same name would count as already set and return
    // without playing.
    audio_->clip.reset();
    Util::ClearMemory();
}

void SoundManager::Play(std::shared_ptr<engine::AudioClip> clip, const engine::Vector3& position) {
    // The preference is read on each call, so a change applies from the next effect.
    if (clip && CanPlaySoundEffect()) engine::AudioSource::PlayClipAtPoint(clip, position);
}

void SoundManager::Reflect(engine::ClassBuilder<SoundManager>& c) {
    c.base<engine::Component>()
        .method("LoadAudioClip", &SoundManager::LoadAudioClip)
        .method("CanPlayBackSound", &SoundManager::CanPlayBackSound)
        .method("CanPlaySoundEffect", &SoundManager::CanPlaySoundEffect)
        .method("PlayBacksound", &SoundManager::PlayBacksound)
        .method("Play", &SoundManager::Play);
}

// ---- ObjectPoolManager ----

engine::GameObject* ObjectPoolManager::PoolRoot() {
    if (!root_) {
        root_ = engine::GameObject::Create("ObjectPool", transform());
        root_->transform()->SetLocalScale(engine::Vector3::one());
        root_->transform()->SetLocalPosition(engine::Vector3::zero());
    }
    return root_.get();
}

void ObjectPoolManager::Reflect(engine::ClassBuilder<ObjectPoolManager>& c) { c.base<engine::Component>(); }

}  // namespace swish
