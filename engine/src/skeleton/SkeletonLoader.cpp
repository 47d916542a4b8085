// SkeletonData's resource loader: reads the file and sizes its pictures from their PNG headers.

#include "engine/assets/Files.h"
#include "engine/core/Log.h"
#include "engine/skeleton/SkeletonData.h"

#include <algorithm>
#include <mutex>

namespace engine {

// === Loader =========================================================================================

namespace {
// Width and height from a PNG's header (the IHDR chunk is always first), without decoding it.
std::optional<std::pair<int, int>> PngSize(const std::string& file) {
    // The whole file through the file layer: a page picture is small, and the APK's assets have no
    // partial read that is cheaper.
    auto bytes = Files::ReadAll(file);
    if (!bytes || bytes->size() < 24) return std::nullopt;
    const unsigned char* h = bytes->data();
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!std::equal(signature, signature + 8, h) ||
        std::string_view(reinterpret_cast<const char*>(h + 12), 4) != "IHDR")
        return std::nullopt;
    auto be32 = [&](int at) {
        return int(h[at]) << 24 | int(h[at + 1]) << 16 | int(h[at + 2]) << 8 | int(h[at + 3]);
    };
    int w = be32(16), hgt = be32(20);
    if (w <= 0 || hgt <= 0) return std::nullopt;
    return std::pair{w, hgt};
}
} // namespace

std::shared_ptr<Asset> SkeletonData::LoadFile(const std::string& file) {
    std::string error;
    auto text = Files::ReadText(file, &error);
    if (!text) {
        Log::Error("Skeleton " + error);
        return nullptr;
    }
    PictureSize size = [](const std::string& path) -> std::optional<std::pair<int, int>> {
        std::string png = Resources::Resolve(path, {".png"});
        if (png.empty()) return std::nullopt;
        return PngSize(png);
    };
    ParseResult result = Parse(*text, file, size);
    if (!result.data) {
        Log::Error("Skeleton " + result.error);
        return nullptr;
    }
    return result.data;
}

void SkeletonData::RegisterLoader() {
    static std::once_flag once;
    std::call_once(once, [] { Resources::RegisterLoader<SkeletonData>({".json"}, &SkeletonData::LoadFile); });
}

SkeletonData::~SkeletonData() = default;

} // namespace engine
