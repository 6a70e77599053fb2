#pragma once
// MonoSingleton<T>: base of components of which one instance is reached through T::Instance(),
// found in the loaded scenes or made on demand. Awake is the creation step: it caches the
// component (a later-made instance replaces the cached one); subclasses that override it call
// MonoSingleton<T>::Awake() first and then keep their object across scene loads.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <string>
#include <typeinfo>

namespace swish {

template <class T>
class MonoSingleton : public engine::Component {
public:
    // The cached instance; else a live T found in the scenes (inactive ones too); else a new
    // object holding a new T, kept across scene loads and never unloaded with a scene.
    static T* Instance() {
        if (T* t = _instance.get()) return t;
        if (T* found = engine::FindObjectOfType<T>(true)) {
            _instance = found;
            return found;
        }
        const engine::ClassInfo* info = engine::Registry::Get().Find<T>();
        engine::GameObject* go = engine::GameObject::Create(std::string(info ? info->name : "Singleton") + " (singleton)");
        engine::KeepAcrossLoads(go);
        T* made = go->AddComponent<T>();
        _instance = made;
        return made;
    }
    static bool HasInstance() { return static_cast<bool>(_instance); }

    void Awake() override { _instance = static_cast<T*>(this); }

protected:
    static inline engine::Ref<T> _instance;
};

}  // namespace swish
