#pragma once
// Resources by path: "Trelix/Data/levels" (no extension) resolves under the resource root to the
// first existing file with an extension that a loader of the asked type accepts. Loaded assets are
// cached by (type, path). Paths are confined to the root: an absolute path, a ".." segment or a
// link that leads outside reads as missing, and is logged once.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class Asset {
public:
    virtual ~Asset() = default;
    const std::string& Path() const { return _path; }

private:
    friend class Resources;
    std::string _path;
};

// UTF-8 text (a .json, .txt file, ...).
class TextAsset : public Asset {
public:
    explicit TextAsset(std::string text) : _text(std::move(text)) {}
    const std::string& Text() const { return _text; }

private:
    std::string _text;
};

// Raw bytes of any file.
class BinaryAsset : public Asset {
public:
    explicit BinaryAsset(std::vector<unsigned char> bytes) : _bytes(std::move(bytes)) {}
    const std::vector<unsigned char>& Bytes() const { return _bytes; }

private:
    std::vector<unsigned char> _bytes;
};

// An asynchronous load; the asset arrives over later frames.
class ResourceRequest {
public:
    bool IsDone() const { return _done; }
    const std::shared_ptr<Asset>& GetAsset() const { return _asset; }
    template <typename T> std::shared_ptr<T> Get() const { return std::dynamic_pointer_cast<T>(_asset); }

private:
    friend class Resources;
    bool _done{false};
    std::shared_ptr<Asset> _asset;
};

class Resources {
public:
    static void SetRoot(std::string root);
    static const std::string& Root();
    // The first of these folders, relative to the running executable's folder, that exists; on
    // Android the APK's assets (an empty root). Nullopt when none does.
    static std::optional<std::string> FindRoot(const std::vector<std::string>& besideExecutable);

    // The asset, or null when the path is missing, refused, or the file could not be decoded.
    template <typename T> static std::shared_ptr<T> Load(std::string_view path) {
        return std::dynamic_pointer_cast<T>(LoadTyped(typeid(T), path));
    }
    template <typename T> static std::shared_ptr<ResourceRequest> LoadAsync(std::string_view path) {
        return LoadAsyncTyped(typeid(T), path);
    }

    // The file a path resolves to for the given extensions, or empty (missing or refused).
    static std::string Resolve(std::string_view path, const std::vector<std::string>& extensions);

    // A loader turns a resolved file into an asset of type T. The engine registers text, binary and
    // its own kinds (textures, fonts, clips, skeletons); the first registered loader whose extension
    // matches wins.
    using Loader = std::function<std::shared_ptr<Asset>(const std::string& file)>;
    template <typename T> static void RegisterLoader(std::vector<std::string> extensions, Loader loader) {
        RegisterLoaderTyped(typeid(T), std::move(extensions), std::move(loader));
    }

    // Completes pending asynchronous requests a few at a time; called once per frame.
    static void PumpAsync();
    static void ClearCache();

private:
    static std::shared_ptr<Asset> LoadTyped(std::type_index type, std::string_view path);
    static std::shared_ptr<ResourceRequest> LoadAsyncTyped(std::type_index type, std::string_view path);
    static void RegisterLoaderTyped(std::type_index type, std::vector<std::string> extensions, Loader loader);
};

} // namespace engine
