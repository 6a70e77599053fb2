#pragma once
// Routines: C++20 coroutines owned by a component and resumed by the frame loop.
//
//   engine::Routine GameManager::CheckVersion() {
//       while (!NetworkManagerC::VersionSatisfied()) co_await engine::WaitRealSeconds(1);
//       co_await engine::WaitEndOfFrame();
//   }
//   StartRoutine(CheckVersion());
//
// Starting a routine runs it at once up to its first wait. Routine parameters are taken by value
// (a coroutine outlives the caller's temporaries).
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

class Component;

// Something that finishes later: a scene load, a bundle load, a web request.
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    bool isDone() const { return done_; }
    float progress() const { return done_ ? 1.f : progress_; }
    void SetProgress(float p) { progress_ = p; }
    void Complete() { done_ = true; progress_ = 1.f; }

private:
    bool done_ = false;
    float progress_ = 0.f;
};

enum class WaitKind : uint8_t {
    None, NextFrame, EndOfFrame, FixedStep, Seconds, RealSeconds, Until, While, Async
};

struct WaitState {
    WaitKind kind = WaitKind::None;
    double until = 0;         // Seconds: scaled time; RealSeconds: real time
    int64_t stamp = 0;        // frame count or fixed step count when the wait began
    std::function<bool()> predicate;
    std::shared_ptr<AsyncOperation> operation;
};

struct NextFrame {};
struct EndOfFrame {};
struct FixedStep {};
struct WaitSeconds { double seconds; explicit WaitSeconds(double s) : seconds(s) {} };
struct WaitRealSeconds { double seconds; explicit WaitRealSeconds(double s) : seconds(s) {} };
struct WaitUntil { std::function<bool()> predicate; explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {} };
struct WaitWhile { std::function<bool()> predicate; explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {} };
inline NextFrame WaitNextFrame() { return {}; }
inline EndOfFrame WaitEndOfFrame() { return {}; }
inline FixedStep WaitFixedStep() { return {}; }

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct WaitAwaiter {
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle) const noexcept {}
        void await_resume() const noexcept {}
    };

    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const noexcept {}
    };

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        WaitState wait;
        Handle child;                 // the routine this one awaits
        std::coroutine_handle<> parent;  // who awaits this one
        const char* ownerName = "Routine";
        bool failed = false;  // threw; marks every awaiting routine too, so the chain ends


        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        WaitAwaiter await_transform(NextFrame);
        WaitAwaiter await_transform(EndOfFrame);
        WaitAwaiter await_transform(FixedStep);
        WaitAwaiter await_transform(WaitSeconds w);
        WaitAwaiter await_transform(WaitRealSeconds w);
        WaitAwaiter await_transform(WaitUntil w);
        WaitAwaiter await_transform(WaitWhile w);
        WaitAwaiter await_transform(std::shared_ptr<AsyncOperation> op);
        ChildAwaiter await_transform(Routine&& child);
        ChildAwaiter await_transform(Routine& child);
    };

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    bool done() const { return !h_ || h_.done(); }
    Handle release() { Handle h = h_; h_ = nullptr; return h; }
    Handle handle() const { return h_; }

private:
    Handle h_;
};

// Identifies a started routine (0: none).
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

}  // namespace engine
