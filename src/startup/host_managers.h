#pragma once
// The host managers that serve the scripts: PanelManager (script-driven panels from bundles),
// SoundManager (background music and effects), ObjectPoolManager with its typed pools, and
// TestObjectClass, the element of the start-up's pool check.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace engine {
class AudioClip;
class AudioSource;
}

namespace swish {

class PanelManager : public engine::Component {
public:
    // The transform of the object tagged "GuiCamera" (looked up while none is known).
    engine::Transform* Parent();
    // Instantiates the template name + "Panel" of the bundle `name` at the scene root with a
    // LuaBehaviour, then calls fn(panel). Null (logged) when the template is missing.
    engine::GameObject* CreatePanel(const std::string& name, const std::shared_ptr<engine::Callable>& fn);
    void ClosePanel(const std::string& name);
    static void Reflect(engine::ClassBuilder<PanelManager>& c);

private:
    engine::Ref<engine::Transform> parent_;
};

class SoundManager : public engine::Component {
public:
    static constexpr const char* PREF_BACK_SOUND = "Zentro_BackSound";
    static constexpr const char* PREF_SOUND_EFFECT = "Zentro_SoundEffect";

    void Start() override;
    void Add(const std::string& key, std::shared_ptr<engine::AudioClip> clip);
    std::shared_ptr<engine::AudioClip> Get(const std::string& key) const;
    std::shared_ptr<engine::AudioClip> LoadAudioClip(const std::string& path);
    bool CanPlayBackSound() const;
    bool CanPlaySoundEffect() const;
    // Plays `name` as looping music; a clip of exactly that name already set keeps playing.
    // Without canPlay the music stops.
    void PlayBacksound(const std::string& name, bool canPlay);
    void Play(std::shared_ptr<engine::AudioClip> clip, const engine::Vector3& position);
    engine::AudioSource* audio() const { return audio_.get(); }
    static void Reflect(engine::ClassBuilder<SoundManager>& c);

private:
    engine::Ref<engine::AudioSource> audio_;
    std::map<std::string, std::shared_ptr<engine::AudioClip>> sounds_;
};

// A stack of released elements with optional get and release hooks; never makes elements.
class ObjectPoolBase {
public:
    virtual ~ObjectPoolBase() = default;
};

template <class T>
class ObjectPool : public ObjectPoolBase {
public:
    using Hook = std::function<void(T&)>;
    ObjectPool(Hook onGet, Hook onRelease) : onGet_(std::move(onGet)), onRelease_(std::move(onRelease)) {}

    // The most recently released element; null (logged) when none was released.
    std::shared_ptr<T> Get();
    // An element already in the pool is reported and not pushed again.
    void Release(std::shared_ptr<T> element);
    int countInactive() const { return static_cast<int>(stack_.size()); }
    int countAll = 0;

private:
    Hook onGet_, onRelease_;
    std::vector<std::shared_ptr<T>> stack_;
};

class ObjectPoolManager : public engine::Component {
public:
    template <class T>
    ObjectPool<T>* CreatePool(typename ObjectPool<T>::Hook onGet, typename ObjectPool<T>::Hook onRelease) {
        auto pool = std::make_unique<ObjectPool<T>>(std::move(onGet), std::move(onRelease));
        auto* raw = pool.get();
        pools_[typeid(T).name()] = std::move(pool);
        return raw;
    }
    template <class T>
    ObjectPool<T>* GetPool() const {
        auto it = pools_.find(typeid(T).name());
        return it == pools_.end() ? nullptr : dynamic_cast<ObjectPool<T>*>(it->second.get());
    }
    template <class T>
    std::shared_ptr<T> Get() const {
        auto* p = GetPool<T>();
        return p ? p->Get() : nullptr;
    }
    template <class T>
    void Release(std::shared_ptr<T> element) const {
        if (auto* p = GetPool<T>()) p->Release(std::move(element));
    }
    // The child "ObjectPool" that holds pooled scene objects, made on first use.
    engine::GameObject* PoolRoot();
    static void Reflect(engine::ClassBuilder<ObjectPoolManager>& c);

private:
    std::map<std::string, std::unique_ptr<ObjectPoolBase>> pools_;
    engine::Ref<engine::GameObject> root_;
};

struct TestObjectClass {
    std::string name;
    int32_t value1 = 0;
    float value2 = 0;
    // "name={0} value1={1} = value2={2}"
    std::string ToString() const;
};

void LogPoolError(const char* what);

template <class T>
std::shared_ptr<T> ObjectPool<T>::Get() {
    if (stack_.empty()) {
        LogPoolError("ObjectPool.Get: the pool is empty (only released elements can be taken)");
        return nullptr;
    }
    auto e = stack_.back();
    stack_.pop_back();
    if (onGet_) onGet_(*e);
    return e;
}

template <class T>
void ObjectPool<T>::Release(std::shared_ptr<T> element) {
    if (!element) return;
    for (const auto& e : stack_)
        if (e == element) {
            LogPoolError("Internal error. Trying to destroy object that is already released to pool.");
            return;
        }
    if (onRelease_) onRelease_(*element);
    stack_.push_back(std::move(element));
}

}  // namespace swish
