#pragma once
// The one way the engine reads a file: through SDL's file streams, so the same call reads a folder
// on desktop and, on Android, a relative path from the APK's assets. Every resource loader (text,
// bytes, pictures, fonts, sounds, skeletons, scenes) reads through here; nothing of the engine
// opens a resource with std::ifstream or a library's own file opener.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace engine::Files {

// Files larger than this are refused rather than read: no resource comes near it, and a device
// file or a runaway size must not exhaust memory.
constexpr std::size_t MaxFileBytes = std::size_t{256} << 20;

// The whole file, or nullopt with the reason (the file named) in *error.
std::optional<std::vector<unsigned char>> ReadAll(const std::string& file, std::string* error = nullptr);
// The same as text; a UTF-8 byte-order mark is dropped.
std::optional<std::string> ReadText(const std::string& file, std::string* error = nullptr);
// True when the file can be opened for reading (what an asset lookup asks on Android, where the
// APK's assets have no directory entries to test).
bool CanOpen(const std::string& file);

} // namespace engine::Files
