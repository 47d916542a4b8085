#pragma once
// The process command line exactly as given, and the launch options read from it.
// Options are registered by name ("--headless", "--screenshot", ...); every other argument is left
// for the game, which reads Args() (its switch "-trelix-autogame" arrives untouched).

#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class CommandLine {
public:
    // An option that takes a value accepts "--name value" and "--name=value"; a flag takes none.
    struct Option {
        std::string name; // with its leading "--"
        std::string help;
        bool takesValue{true};
        bool repeatable{false};
    };
    // What a command line gives the options it was read against: each option's values in order,
    // the flags that are on, or why it is malformed (an unknown "--" option, a missing, empty or
    // repeated value).
    struct Parsed {
        std::map<std::string, std::vector<std::string>, std::less<>> values;
        std::set<std::string, std::less<>> flags;
        std::string error; // empty when all is well
    };

    // Reads args (argv as given, the program name first) against these options, with CLI11.
    // Touches no state, so the launch options and their fuzzer share it.
    static Parsed Read(std::span<const std::string> args, std::span<const Option> options);

    // Records args (kept exactly as given, even when malformed) and what was read from them, for
    // Args(), Flag() and Value().
    static void Keep(std::vector<std::string> args, Parsed parsed);
    static const std::vector<std::string>& Args();
    static bool HasArg(std::string_view exact);

    // Subsystems and the game register theirs before the command line is read (the frame loop adds
    // the engine's own, the platform --ads, the game --endless-delay).
    static void RegisterFlag(std::string name, std::string help);
    static void RegisterOption(std::string name, std::string help, bool repeatable = false);
    static const std::vector<Option>& Registered();

    static bool Flag(std::string_view name);
    static std::optional<std::string> Value(std::string_view name);
    static std::vector<std::string> Values(std::string_view name);
    // Lines of "  --name VALUE  help" for a --help text.
    static std::string Help();
};

} // namespace engine
