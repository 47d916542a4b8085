#include "engine/assets/Files.h"

#include <SDL.h>
#include <cstdint>

namespace engine::Files {

std::optional<std::vector<unsigned char>> ReadAll(const std::string& file, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<std::vector<unsigned char>> {
        if (error) *error = file + ": " + why;
        return std::nullopt;
    };
    SDL_RWops* in = SDL_RWFromFile(file.c_str(), "rb");
    if (!in) return fail(std::string("cannot open (") + SDL_GetError() + ")");
    std::vector<unsigned char> bytes;
    // The size is a hint only: a pipe or a device reports none, so read to the end in any case.
    const Sint64 size = SDL_RWsize(in);
    if (size > 0 && static_cast<std::uint64_t>(size) > MaxFileBytes) {
        SDL_RWclose(in);
        return fail("larger than " + std::to_string(MaxFileBytes >> 20) + " MiB");
    }
    if (size > 0) bytes.reserve(static_cast<std::size_t>(size));
    // SDL_RWread returns 0 both at the end and on an error; only an error sets the error text.
    SDL_ClearError();
    unsigned char chunk[64 * 1024];
    for (;;) {
        const std::size_t got = SDL_RWread(in, chunk, 1, sizeof chunk);
        if (got == 0) break;
        if (bytes.size() + got > MaxFileBytes) {
            SDL_RWclose(in);
            return fail("larger than " + std::to_string(MaxFileBytes >> 20) + " MiB");
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    const std::string readError = SDL_GetError();
    SDL_RWclose(in);
    if (!readError.empty()) return fail("read failed (" + readError + ")");
    return bytes;
}

std::optional<std::string> ReadText(const std::string& file, std::string* error) {
    auto bytes = ReadAll(file, error);
    if (!bytes) return std::nullopt;
    std::string text(bytes->begin(), bytes->end());
    // A byte-order mark is not part of the text; JSON parsers and string comparisons trip on it.
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    return text;
}

bool CanOpen(const std::string& file) {
    SDL_RWops* in = SDL_RWFromFile(file.c_str(), "rb");
    if (!in) return false;
    SDL_RWclose(in);
    return true;
}

} // namespace engine::Files
