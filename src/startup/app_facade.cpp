/*
 * Commands, views and managers are kept in maps by name behind one mutex. SendMessageCommand
 * copies what a name has while it holds the lock and calls the copies after letting go, so a
 * handler may itself register, remove or send without a deadlock. Managers are created on the
 * object HostObject finds, filed by Keep and read back by Find, which gives null for a name never
 * kept.
 */
#include "src/startup/app_facade.h"

#include "src/startup/app_const.h"

#include "engine/core/runtime.h"
#include "engine/log/log.h"

namespace swish {

AppFacade& AppFacade::Instance() { return engine::Runtime::Get().Service<AppFacade>(); }

void AppFacade::StartUp() {
    // The send returns only after the command has run, so the removal cannot come too early; a
    // second StartUp finds no command unless one is registered again.
    SendMessageCommand(NotiConst::START_UP);
    RemoveCommand(NotiConst::START_UP);
}

void AppFacade::RegisterCommand(std::string name, Command command) {
    std::lock_guard lock(mutex_);
    // A second command under the same name replaces the first, while views of one name add up.
    commands_[std::move(name)] = std::move(command);
}

void AppFacade::RemoveCommand(std::string_view name) {
    std::lock_guard lock(mutex_);
    if (auto it = commands_.find(name); it != commands_.end()) commands_.erase(it);
}

bool AppFacade::HasCommand(std::string_view name) const {
    std::lock_guard lock(mutex_);
    return commands_.find(name) != commands_.end();
}

void AppFacade::RegisterView(std::string name, const engine::Object* owner, ViewFn fn) {
    std::lock_guard lock(mutex_);
    View v;
    v.owner = engine::Ref<engine::Object>(const_cast<engine::Object*>(owner));
    // A dead owner and no owner both leave the reference empty; this flag tells them apart, so a
    // view without an owner is always called.
    v.hasOwner = owner != nullptr;
    v.fn = std::move(fn);
    views_[std::move(name)].push_back(std::move(v));
}

void AppFacade::SendMessageCommand(const std::string& name, const engine::Value& body) {
    Command command;
    std::vector<View> views;
    {
        std::lock_guard lock(mutex_);
        if (auto it = commands_.find(name); it != commands_.end()) command = it->second;
        if (auto it = views_.find(name); it != views_.end()) views = it->second;
    }
    if (command) command(name, body);
    for (const auto& v : views)
        if (!v.hasOwner || v.owner) v.fn(name, body);
}

engine::GameObject* AppFacade::HostObject() {
    // The search runs again whenever the reference is empty, so a failed lookup is not remembered.
    if (!host_) host_ = engine::GameObject::Find("GameManager");
    if (!host_) engine::Log::Error("AppFacade.AddManager: no object named 'GameManager' in the scene");
    return host_.get();
}

engine::Component* AppFacade::AddManager(std::string_view typeName, const std::string& name) {
    engine::GameObject* host = HostObject();
    if (!host) return nullptr;
    engine::Component* c = host->AddComponent(typeName);
    if (!c) {
        engine::Log::Warn("AppFacade.AddManager {0}: class '{1}' is not registered; skipped", name, typeName);
        return nullptr;
    }
    Keep(name, c);
    return c;
}

engine::Component* AppFacade::Find(std::string_view name) const {
    std::lock_guard lock(mutex_);
    auto it = managers_.find(name);
    return it == managers_.end() ? nullptr : it->second.get();
}

void AppFacade::Keep(const std::string& name, engine::Component* c) {
    std::lock_guard lock(mutex_);
    managers_[name] = engine::Ref<engine::Component>(c);
}

}  // namespace swish
