#pragma once
// The exception barrier: every call from the engine into game code goes through Guard, so an
// exception is logged with the class and hook name and ends only that call.
#include "engine/log/log.h"

#include <exception>
#include <string_view>
#include <utility>

namespace engine {

void ReportGuardedException(std::string_view cls, std::string_view hook, const char* what);

// Returns true when fn returned normally.
template <class F>
bool Guard(std::string_view cls, std::string_view hook, F&& fn) {
    try {
        std::forward<F>(fn)();
        return true;
    } catch (const std::exception& e) {
        ReportGuardedException(cls, hook, e.what());
    } catch (...) {
        ReportGuardedException(cls, hook, "unknown exception");
    }
    return false;
}

}  // namespace engine
