#pragma once
// The callback boundary: every call into game code goes through here, so an exception is logged
// with its message and the frame goes on. Not a public header.

#include <exception>

namespace engine::detail {

void LogException(std::exception_ptr error);

template <typename F> void Guarded(F&& f) noexcept {
    try {
        f();
    } catch (...) {
        LogException(std::current_exception());
    }
}

} // namespace engine::detail
