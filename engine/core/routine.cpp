/*
 * Runs coroutines cooperatively on behalf of components. Starting one resumes it straight away up
 * to its first wait; a co_await on a wait records a WaitState in the awaiting promise, and
 * RunRoutines, told which point of the frame is being served, resumes the routines whose wait is
 * met. Awaited routines form a chain from root to leaf through the child and parent links, and
 * only the leaf's wait is tested. A scheduler entry owns the root frame, and its running and
 * stopped flags decide when that frame may be destroyed.
 */
#include "engine/core/routine.h"

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"

#include <exception>

namespace engine {

namespace {
// The stamp is the counter value at which the wait began: a NextFrame wait begun in frame 10
// becomes ready at frameCount 11, not later in frame 10. Starting from a fresh WaitState drops any
// predicate or operation of an earlier wait.
WaitState& Begin(Routine::promise_type& p, WaitKind kind) {
    const TimeState& t = Runtime::Get().time();
    p.wait = WaitState{};
    p.wait.kind = kind;
    p.wait.stamp = kind == WaitKind::FixedStep ? t.fixedStepCount : t.frameCount;
    return p.wait;
}
}  // namespace

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        // Leaves the source empty so that one frame is not destroyed twice.
        o.h_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

void Routine::promise_type::unhandled_exception() {
    failed = true;
    try {
        // The exception is still being handled here, so a bare throw raises it again to reach its
        // text.
        throw;
    } catch (const std::exception& e) {
        ReportGuardedException(ownerName, "Routine", e.what());
    } catch (...) {
        ReportGuardedException(ownerName, "Routine", "unknown exception");
    }
}

std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(Handle parent) noexcept {
    // The parent link lets FinalAwaiter hand control back, the child link lets RunRoutines find
    // the leaf, and the shared owner name makes a child's exception appear under the same
    // component.
    child.promise().parent = parent;
    child.promise().ownerName = parent.promise().ownerName;
    parent.promise().child = child;
    parent.promise().wait = WaitState{};
    return child;  // start the child now
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto parent = h.promise().parent;
    if (!parent) return std::noop_coroutine();
    auto typed = Handle::from_address(parent.address());
    if (h.promise().failed) {
        // A failed child ends the routines awaiting it: they stay suspended and are freed.
        for (auto p = typed; p; p = p.promise().parent ? Handle::from_address(p.promise().parent.address()) : Handle())
            p.promise().failed = true;
        // Control returns to whoever called resume, and the scheduler then sees the failed flag on
        // the root and destroys it.
        return std::noop_coroutine();
    }
    // Must be cleared before the parent goes on, or RunRoutines would take the finished child for
    // the leaf.
    typed.promise().child = nullptr;
    return parent;  // the awaiting routine goes on at once
}

using Promise = Routine::promise_type;
Routine::WaitAwaiter Promise::await_transform(NextFrame) { Begin(*this, WaitKind::NextFrame); return {}; }
Routine::WaitAwaiter Promise::await_transform(EndOfFrame) { Begin(*this, WaitKind::EndOfFrame); return {}; }
Routine::WaitAwaiter Promise::await_transform(FixedStep) { Begin(*this, WaitKind::FixedStep); return {}; }
Routine::WaitAwaiter Promise::await_transform(WaitSeconds w) {
    // The deadline is absolute: waiting 1.5 seconds at time 2.0 stores 3.5.
    Begin(*this, WaitKind::Seconds).until = Runtime::Get().time().time + w.seconds;
    return {};
}
Routine::WaitAwaiter Promise::await_transform(WaitRealSeconds w) {
    Begin(*this, WaitKind::RealSeconds).until = Runtime::Get().time().realtimeSinceStartup + w.seconds;
    return {};
}
Routine::WaitAwaiter Promise::await_transform(WaitUntil w) {
    Begin(*this, WaitKind::Until).predicate = std::move(w.predicate);
    return {};
}
Routine::WaitAwaiter Promise::await_transform(WaitWhile w) {
    Begin(*this, WaitKind::While).predicate = std::move(w.predicate);
    return {};
}
Routine::WaitAwaiter Promise::await_transform(std::shared_ptr<AsyncOperation> op) {
    Begin(*this, WaitKind::Async).operation = std::move(op);
    return {};
}
Routine::ChildAwaiter Promise::await_transform(Routine&& child) { return ChildAwaiter{child.handle()}; }
Routine::ChildAwaiter Promise::await_transform(Routine& child) { return ChildAwaiter{child.handle()}; }

// ---- scheduling (Runtime) ----------------------------------------------------------------

RoutineHandle Runtime::StartRoutine(Component* owner, Routine routine) {
    if (!owner || routine.done()) return {};
    if (!owner->gameObject()->activeInHierarchy() || owner->destroyed_) {
        Log::Error("{}.StartRoutine: object '{}' is inactive; the routine does not start", owner->TypeName(),
                   owner->name());
        return {};
    }
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = nextRoutineId_++;
    entry->owner = owner;
    entry->slot = owner->slot();
    entry->gen = owner->generation();
    entry->ownerName = owner->TypeName();
    entry->root = routine.release();
    // Points into the heap-allocated entry, so the name stays valid when routines_ grows.
    entry->root.promise().ownerName = entry->ownerName.c_str();
    RoutineEntry* e = entry.get();
    // Stored before the first resume so that a stop call made by the routine itself can find it.
    routines_.push_back(std::move(entry));
    // Runs synchronously up to the first wait.
    e->running = true;
    e->root.resume();
    e->running = false;
    RoutineHandle h{e->id};
    if (e->root.done() || e->stopped || e->root.promise().failed) {
        e->root.destroy();
        e->root = nullptr;
        // The entry stays in the list, without a frame, until RunRoutines erases it.
        e->stopped = true;
    }
    return h;
}

void Runtime::StopRoutine(RoutineHandle h) {
    for (auto& e : routines_)
        if (e->id == h.id && !e->stopped) {
            e->stopped = true;
            // A routine that stops itself is still executing in its frame, so it is only marked
            // here; the code that resumed it destroys the frame once resume returns.
            if (!e->running && e->root) {
                e->root.destroy();
                e->root = nullptr;
            }
        }
}

// A freed component's address can be reused, so a pointer match alone is not enough. Entries whose
// owner is gone are left for RunRoutines to clear.
void Runtime::StopRoutines(Component* owner) {
    for (auto& e : routines_)
        if (e->owner == owner && !e->stopped && e->ownerAlive()) {
            e->stopped = true;
            if (!e->running && e->root) {
                e->root.destroy();
                e->root = nullptr;
            }
        }
}

std::size_t Runtime::routineCount() const {
    std::size_t n = 0;
    for (auto& e : routines_)
        if (!e->stopped && e->root) ++n;
    return n;
}

void Runtime::RunRoutines(WaitKind wake) {
    const TimeState& t = time_;
    // Routines started during this pass land beyond n and wait for a later call. Erasing is left
    // to the end so that indexes stay valid.
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineEntry* e = routines_[i].get();
        if (e->stopped || !e->root) continue;
        if (!e->ownerAlive()) {
            e->stopped = true;
            e->root.destroy();
            e->root = nullptr;
            continue;
        }
        Routine::Handle leaf = e->root;
        while (leaf.promise().child) leaf = leaf.promise().child;
        WaitState& w = leaf.promise().wait;
        bool ready = false;
        bool failed = false;
        switch (w.kind) {
            case WaitKind::NextFrame: ready = wake == WaitKind::NextFrame && t.frameCount > w.stamp; break;
            case WaitKind::EndOfFrame: ready = wake == WaitKind::EndOfFrame; break;
            case WaitKind::FixedStep: ready = wake == WaitKind::FixedStep && t.fixedStepCount > w.stamp; break;
            // The tolerance absorbs rounding: ten steps of 0.1 add up to slightly less than 1.0 in
            // double and would otherwise cost an extra frame.
            case WaitKind::Seconds: ready = wake == WaitKind::NextFrame && t.time >= w.until - 1e-9; break;
            case WaitKind::RealSeconds:
                ready = wake == WaitKind::NextFrame && t.realtimeSinceStartup >= w.until - 1e-9;
                break;
            case WaitKind::Until:
            case WaitKind::While:
                if (wake == WaitKind::NextFrame && t.frameCount > w.stamp) {
                    bool value = false;
                    // An empty predicate leaves value false, so Until keeps waiting and While goes
                    // on.
                    failed = !Guard(e->ownerName, "Routine condition", [&] { value = w.predicate && w.predicate(); });
                    ready = w.kind == WaitKind::Until ? value : !value;
                }
                break;
            // A null operation counts as finished.
            case WaitKind::Async: ready = wake == WaitKind::NextFrame && (!w.operation || w.operation->isDone()); break;
            case WaitKind::None: ready = wake == WaitKind::NextFrame; break;
        }
        if (failed) {
            e->stopped = true;
            e->root.destroy();
            e->root = nullptr;
            continue;
        }
        if (!ready) continue;
        // Reset before resuming because the leaf's next co_await writes its new wait here;
        // afterwards the leaf's frame may be gone, so w is not used again.
        w = WaitState{};
        e->running = true;
        leaf.resume();
        e->running = false;
        if (e->root.done() || e->stopped || e->root.promise().failed) {
            e->root.destroy();
            e->root = nullptr;
            e->stopped = true;
        }
    }
    // Also drops entries that ended inside StartRoutine or were stopped between passes.
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](const std::unique_ptr<RoutineEntry>& e) { return e->stopped || !e->root; }),
                    routines_.end());
}

}  // namespace engine
