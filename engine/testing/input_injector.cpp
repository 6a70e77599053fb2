/*
 * Queues synthetic input events and hands them over through a backend registered with Input.
 * Single events and taps end in Schedule, which appends to the shared Source's list; each Poll
 * then releases the entries that are due and counts the others down. Scripts given to Play bypass
 * that list and get a backend of their own.
 */
#include "engine/testing/input_injector.h"

#include <algorithm>

namespace engine::testing {

struct InputInjector::Source final : InputBackend {
    struct Pending {
        int framesLeft;
        InputEvent event;
    };
    std::vector<Pending> pending;  // in the order given

    void Poll(std::vector<InputEvent>& out) override {
        std::vector<Pending> later;
        for (auto& p : pending) {
            // An entry scheduled with 2 is held back by two polls and goes out on the third, when
            // its count reads 0.
            if (p.framesLeft <= 0) out.push_back(p.event);
            else later.push_back({p.framesLeft - 1, p.event});
        }
        pending = std::move(later);
    }
};

InputInjector::InputInjector() : source_(std::make_shared<Source>()) { Input::AddBackend("test-injector", source_); }

InputInjector::~InputInjector() {
    Input::RemoveBackend("test-injector");
    Input::RemoveBackend("test-injector-script");
}

void InputInjector::Tap(Vector2 position, int fingerId) {
    Schedule(0, {InputEvent::Type::TouchDown, fingerId, position});
    Schedule(1, {InputEvent::Type::TouchUp, fingerId, position});
}

void InputInjector::Schedule(int framesFromNow, InputEvent event) {
    source_->pending.push_back({std::max(0, framesFromNow), event});
}

void InputInjector::Play(InputScript script) {
    Input::AddBackend("test-injector-script", std::make_shared<InputScriptPlayer>(std::move(script)));
}

}  // namespace engine::testing
