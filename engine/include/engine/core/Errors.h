#pragma once
// engine::InvalidOperation: an operation that makes a flow impossible. It carries a fixed message;
// the engine catches it at every callback boundary, logs the message and goes on with the next frame.

#include <stdexcept>
#include <string>

namespace engine {

class InvalidOperation : public std::runtime_error {
public:
    explicit InvalidOperation(const std::string& message) : std::runtime_error(message) {}
};

} // namespace engine
