#pragma once
// AppFacade: the host facade. It keeps the host's managers (components on the "GameManager"
// object) by name and runs the host message channel: a message runs the command registered
// for its name, then reaches every view registered for it. One per runtime, made on first use.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/value.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace swish {

class AppFacade {
public:
    using Command = std::function<void(const std::string& name, const engine::Value& body)>;
    using ViewFn = std::function<void(const std::string& name, const engine::Value& body)>;

    static AppFacade& Instance();

    // Sends "StartUp" once (its command builds the host), then removes that command.
    void StartUp();
    void RegisterCommand(std::string name, Command command);
    void RemoveCommand(std::string_view name);
    bool HasCommand(std::string_view name) const;
    // A view hears the named messages while `owner` lives.
    void RegisterView(std::string name, const engine::Object* owner, ViewFn fn);
    // Runs the command of `name`, if any, then hands (name, body) to its views. Thread safe:
    // lookups take the channel's lock, the calls run outside it.
    void SendMessageCommand(const std::string& name, const engine::Value& body = {});

    // Adds a component of type T to the "GameManager" object and keeps it under `name`.
    template <class T>
    T* AddManager(const std::string& name) {
        engine::GameObject* host = HostObject();
        if (!host) return nullptr;
        T* m = host->AddComponent<T>();
        Keep(name, m);
        return m;
    }
    // The same for a class known only by its registered name (another module's manager).
    engine::Component* AddManager(std::string_view typeName, const std::string& name);
    template <class T>
    T* GetManager(std::string_view name) const {
        return dynamic_cast<T*>(Find(name));
    }
    engine::Component* Find(std::string_view name) const;

    // The object named "GameManager", found by name on first use.
    engine::GameObject* HostObject();

private:
    void Keep(const std::string& name, engine::Component* c);

    mutable std::mutex mutex_;
    std::map<std::string, Command, std::less<>> commands_;
    struct View {
        engine::Ref<engine::Object> owner;
        bool hasOwner = false;
        ViewFn fn;
    };
    std::map<std::string, std::vector<View>, std::less<>> views_;
    std::map<std::string, engine::Ref<engine::Component>, std::less<>> managers_;
    engine::Ref<engine::GameObject> host_;
};

}  // namespace swish
