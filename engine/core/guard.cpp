/*
 * Writes one error line for each exception that Guard catches.
 */
#include "engine/core/guard.h"

namespace engine {

void ReportGuardedException(std::string_view cls, std::string_view hook, const char* what) {
    Log::Error("{}.{} threw: {}", cls, hook, what);
}

}  // namespace engine
