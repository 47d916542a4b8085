#pragma once
// The process command line exactly as given, and the engine's own launch options.
// Engine options are registered by name ("--headless", "--screenshot", ...); every other argument
// is left for the game, which reads Args() (its switch "-trelix-autogame" arrives untouched).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class CommandLine {
public:
    // Records argv as given and parses the registered options out of it. Returns an error text
    // for a malformed engine option (for example "--frames abc"), empty when all is well.
    static std::string Parse(int argc, const char* const* argv);
    static const std::vector<std::string>& Args();
    static bool HasArg(std::string_view exact);

    // An option that takes a value accepts "--name value" and "--name=value"; a flag takes none.
    // Subsystems register theirs before Parse (the UI layer adds --screenshot, the platform --ads).
    static void RegisterFlag(std::string name, std::string help);
    static void RegisterOption(std::string name, std::string help, bool repeatable = false);

    static bool Flag(std::string_view name);
    static std::optional<std::string> Value(std::string_view name);
    static std::vector<std::string> Values(std::string_view name);
    // Lines of "  --name VALUE  help" for a --help text.
    static std::string Help();
};

} // namespace engine
