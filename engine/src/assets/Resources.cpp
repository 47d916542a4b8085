#include "engine/assets/Resources.h"

#include "engine/assets/Files.h"
#include "engine/core/Log.h"
#include "engine/core/StaticReset.h"

#include <SDL.h>
#include <algorithm>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>
#include <utility>

// Sections: state · confinement · loaders · loading · asynchronous requests

namespace engine {

namespace fs = std::filesystem;

// ---- State ----------------------------------------------------------------------------------

namespace {

struct LoaderEntry {
    std::vector<std::string> extensions;
    Resources::Loader loader;
};

struct PendingLoad {
    std::type_index type;
    std::string path;
    std::shared_ptr<ResourceRequest> request;
};

// Asynchronous requests completed per frame: enough to fill a loading bar in a handful of frames,
// few enough that one frame never stalls on a long list.
constexpr int AsyncLoadsPerFrame = 4;

struct ResourcesState {
    std::string root;
    fs::path canonicalRoot; // the root with links resolved, computed once per SetRoot
    std::map<std::type_index, std::vector<LoaderEntry>> loaders;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>, std::less<>> cache;
    std::deque<PendingLoad> pending;
};

std::shared_ptr<Asset> LoadTextFile(const std::string& file);
std::shared_ptr<Asset> LoadBinaryFile(const std::string& file);

ResourcesState& State() {
    static ResourcesState state = [] {
        ResourcesState s;
        s.loaders[typeid(TextAsset)].push_back({{".json", ".txt"}, LoadTextFile});
        // "" tries the path as given, so a binary file can be named with its own extension.
        s.loaders[typeid(BinaryAsset)].push_back({{"", ".bytes", ".bin"}, LoadBinaryFile});
        return s;
    }();
    return state;
}

// A fresh test starts with no cached assets and no pending requests; the loaders stay, as they
// are registered once per process.
StaticReset s_reset([] {
    auto& s = State();
    s.cache.clear();
    s.pending.clear();
});

std::shared_ptr<Asset> LoadTextFile(const std::string& file) {
    auto text = Files::ReadText(file);
    if (!text) return nullptr;
    return std::make_shared<TextAsset>(std::move(*text));
}

std::shared_ptr<Asset> LoadBinaryFile(const std::string& file) {
    auto bytes = Files::ReadAll(file);
    if (!bytes) return nullptr;
    return std::make_shared<BinaryAsset>(std::move(*bytes));
}

// ---- Confinement ----------------------------------------------------------------------------

void LogRefused(std::string_view path) {
    std::string key = "resources.refused:" + std::string(path);
    Log::Once(LogLevel::Warning, key,
              "Resources: refused \"" + std::string(path) + "\" (outside the resource root)");
}

// A path from data may only name something below the root: no absolute path, no ".." segment.
bool IsConfinedSyntax(std::string_view path) {
    if (path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos)
        return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

#if !defined(__ANDROID__)
// The file with every link resolved, when that lies inside the canonical root; empty otherwise.
fs::path RealPathUnderRoot(const fs::path& file, const fs::path& canonicalRoot) {
    std::error_code ec;
    fs::path real = fs::canonical(file, ec);
    if (ec) return {};
    auto [rootEnd, fileIt] =
        std::mismatch(canonicalRoot.begin(), canonicalRoot.end(), real.begin(), real.end());
    return rootEnd == canonicalRoot.end() ? real : fs::path();
}
#endif

} // namespace

void Resources::SetRoot(std::string root) {
    auto& s = State();
    if (root == s.root) return;
    s.root = std::move(root);
    s.cache.clear();
#if !defined(__ANDROID__)
    std::error_code ec;
    s.canonicalRoot = s.root.empty() ? fs::path() : fs::canonical(s.root, ec);
    if (ec) {
        Log::Warning("Resources: the resource root \"" + s.root + "\" does not exist");
        s.canonicalRoot.clear();
    }
#endif
}

std::optional<std::string> Resources::FindRoot(const std::vector<std::string>& besideExecutable) {
#if defined(__ANDROID__)
    (void)besideExecutable;
    return std::string();
#else
    char* base = SDL_GetBasePath();
    if (!base) return std::nullopt;
    const fs::path folder(base);
    SDL_free(base);
    for (const std::string& relative : besideExecutable) {
        std::error_code ec;
        fs::path candidate = (folder / relative).lexically_normal();
        if (fs::is_directory(candidate, ec)) return candidate.string();
    }
    return std::nullopt;
#endif
}

const std::string& Resources::Root() {
    return State().root;
}

std::string Resources::Resolve(std::string_view path, const std::vector<std::string>& extensions) {
    auto& s = State();
    if (path.empty()) return {};
#if !defined(__ANDROID__)
    if (s.canonicalRoot.empty()) return {};
#endif
    if (!IsConfinedSyntax(path)) {
        LogRefused(path);
        return {};
    }
    for (const auto& extension : extensions) {
#if defined(__ANDROID__)
        // The APK's assets: relative names that the file layer opens through the asset manager.
        // They hold no links and no directory entries, so the syntax check above confines them
        // and opening one is the only way to learn it exists.
        std::string file = (s.root.empty() ? std::string() : s.root + "/") + std::string(path) + extension;
        if (Files::CanOpen(file)) return file;
#else
        fs::path candidate = s.canonicalRoot / (std::string(path) + extension);
        std::error_code ec;
        if (!fs::exists(candidate, ec)) continue;
        fs::path real = RealPathUnderRoot(candidate, s.canonicalRoot);
        if (real.empty()) {
            LogRefused(path);
            return {};
        }
        // The resolved name is what gets opened, so a link swapped after this check cannot
        // redirect the read.
        if (fs::is_regular_file(real, ec)) return real.string();
#endif
    }
    return {};
}

// ---- Loaders --------------------------------------------------------------------------------

void Resources::RegisterLoaderTyped(std::type_index type, std::vector<std::string> extensions,
                                    Loader loader) {
    State().loaders[type].push_back({std::move(extensions), std::move(loader)});
}

// ---- Loading --------------------------------------------------------------------------------

std::shared_ptr<Asset> Resources::LoadTyped(std::type_index type, std::string_view path) {
    auto& s = State();
    auto key = std::make_pair(type, std::string(path));
    if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;

    auto loaders = s.loaders.find(type);
    if (loaders == s.loaders.end()) return nullptr;
    for (const auto& entry : loaders->second) {
        std::string file = Resolve(path, entry.extensions);
        if (file.empty()) continue;
        std::shared_ptr<Asset> asset;
        try {
            asset = entry.loader(file);
        } catch (const std::exception& e) {
            // A loader that throws must not take its caller down or leave a request pending for
            // ever; the file reads as one that could not be decoded.
            Log::Error("Resources: loading \"" + file + "\" failed: " + e.what());
        }
        if (!asset) {
            Log::Once(LogLevel::Warning, "resources.undecodable:" + file,
                      "Resources: could not load \"" + file + "\"");
            return nullptr;
        }
        asset->_path = key.second;
        s.cache.emplace(std::move(key), asset);
        return asset;
    }
    return nullptr;
}

void Resources::ClearCache() {
    State().cache.clear();
}

// ---- Asynchronous requests ------------------------------------------------------------------

std::shared_ptr<ResourceRequest> Resources::LoadAsyncTyped(std::type_index type, std::string_view path) {
    auto request = std::make_shared<ResourceRequest>();
    State().pending.push_back({type, std::string(path), request});
    return request;
}

void Resources::PumpAsync() {
    auto& s = State();
    for (int i = 0; i < AsyncLoadsPerFrame && !s.pending.empty(); ++i) {
        PendingLoad load = std::move(s.pending.front());
        s.pending.pop_front();
        load.request->_asset = LoadTyped(load.type, load.path);
        load.request->_done = true;
    }
}

} // namespace engine
