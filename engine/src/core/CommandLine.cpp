// The command line: argv kept exactly as given, and the options read out of it with CLI11.
// Arguments that are not options are left alone for the game.

#include "engine/core/CommandLine.h"

#include "engine/core/StaticReset.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <map>

namespace engine {

namespace {
struct CommandLineState {
    std::vector<std::string> args;
    std::vector<CommandLine::Option> registered;
    CommandLine::Parsed parsed;
};

CommandLineState& S() {
    static CommandLineState state;
    return state;
}

StaticReset s_reset([] { S() = CommandLineState{}; });

std::string Normalize(std::string_view name) {
    std::string n(name);
    if (n.rfind("--", 0) != 0) n = (n.rfind('-', 0) == 0 ? "-" : "--") + n;
    return n;
}

void Register(CommandLine::Option entry) {
    auto& registered = S().registered;
    auto it =
        std::find_if(registered.begin(), registered.end(), [&](auto& s) { return s.name == entry.name; });
    if (it != registered.end())
        *it = std::move(entry);
    else
        registered.push_back(std::move(entry));
}

// Fills `out` only when the whole command line is well formed; otherwise returns why not.
std::string ReadInto(std::span<const std::string> args, std::span<const CommandLine::Option> options,
                     CommandLine::Parsed& out) {
    CLI::App app;
    app.allow_extras(true); // everything unregistered is the game's ("-trelix-autogame")
    app.set_help_flag();
    app.allow_windows_style_options(false);
    std::map<std::string, std::vector<std::string>> values;
    std::map<std::string, bool> flags;
    for (const auto& entry : options) {
        if (!entry.takesValue) {
            app.add_flag(entry.name, flags[entry.name], entry.help);
            continue;
        }
        auto* option =
            app.add_option(entry.name, values[entry.name], entry.help)->allow_extra_args(false)->expected(1);
        option->multi_option_policy(entry.repeatable ? CLI::MultiOptionPolicy::TakeAll
                                                     : CLI::MultiOptionPolicy::Throw);
    }
    // CLI11 parses a copy: its argument list has the program name first and is consumed.
    std::vector<std::string> rest(args.begin() + (args.empty() ? 0 : 1), args.end());
    std::reverse(rest.begin(), rest.end());
    // "--prefs=" would otherwise take the next argument as its value.
    for (const std::string& arg : rest) {
        auto eq = arg.find('=');
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos && eq + 1 == arg.size())
            return arg.substr(0, eq) + ": expected a value after \"=\"";
    }
    try {
        app.parse(rest);
    } catch (const CLI::ParseError& e) {
        return e.what();
    }
    // The game's own switches begin with a single "-"; every "--" option is the engine's, so one
    // that is not registered is a misspelling that would otherwise change nothing without a word.
    for (const std::string& extra : app.remaining())
        if (extra.rfind("--", 0) == 0 && extra.size() > 2)
            return "unknown launch option \"" + extra + "\" (see --help)";
    for (auto& [name, v] : values)
        if (std::any_of(v.begin(), v.end(), [](const std::string& value) { return value.empty(); }))
            return name + ": expected a value, got an empty one";
    for (auto& [name, v] : values)
        if (!v.empty()) out.values[name] = std::move(v);
    for (auto& [name, on] : flags)
        if (on) out.flags.insert(name);
    return {};
}
} // namespace

CommandLine::Parsed CommandLine::Read(std::span<const std::string> args, std::span<const Option> options) {
    Parsed parsed;
    parsed.error = ReadInto(args, options, parsed);
    return parsed;
}

void CommandLine::Keep(std::vector<std::string> args, Parsed parsed) {
    S().args = std::move(args);
    S().parsed = std::move(parsed);
}

const std::vector<std::string>& CommandLine::Args() {
    return S().args;
}

bool CommandLine::HasArg(std::string_view exact) {
    auto& args = S().args;
    return std::find(args.begin(), args.end(), exact) != args.end();
}

void CommandLine::RegisterFlag(std::string name, std::string help) {
    Register({Normalize(name), std::move(help), false, false});
}

void CommandLine::RegisterOption(std::string name, std::string help, bool repeatable) {
    Register({Normalize(name), std::move(help), true, repeatable});
}

const std::vector<CommandLine::Option>& CommandLine::Registered() {
    return S().registered;
}

bool CommandLine::Flag(std::string_view name) {
    return S().parsed.flags.count(Normalize(name)) != 0;
}

std::optional<std::string> CommandLine::Value(std::string_view name) {
    auto& values = S().parsed.values;
    auto it = values.find(Normalize(name));
    if (it == values.end()) return std::nullopt;
    return it->second.back();
}

std::vector<std::string> CommandLine::Values(std::string_view name) {
    auto& values = S().parsed.values;
    auto it = values.find(Normalize(name));
    return it == values.end() ? std::vector<std::string>{} : it->second;
}

std::string CommandLine::Help() {
    std::vector<std::string> heads;
    size_t width = 0;
    for (auto& entry : S().registered) {
        heads.push_back(entry.name + (entry.takesValue ? " VALUE" : ""));
        width = std::max(width, heads.back().size());
    }
    std::string out;
    for (size_t i = 0; i < heads.size(); ++i)
        out +=
            "  " + heads[i] + std::string(width - heads[i].size() + 2, ' ') + S().registered[i].help + "\n";
    return out;
}

} // namespace engine
