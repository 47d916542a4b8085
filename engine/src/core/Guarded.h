#pragma once
// The callback boundary: every call into game code goes through here, so an exception is logged
// with its message and the frame goes on. Not a public header.

#include <exception>
#include <string_view>

namespace engine::detail {

// Logs the exception's message, after `where` ("routine ... on \"node\"") when one is given.
void LogException(std::exception_ptr error, std::string_view where = {});

template <typename F> void Guarded(F&& f) noexcept {
    try {
        f();
    } catch (...) {
        LogException(std::current_exception());
    }
}

} // namespace engine::detail
