/*
 * Keeps pixels in memory beside a record of what the renderer still has to upload, and describes
 * sprites as rectangles of a texture. Image files and memory blocks both pass through FromSurface,
 * which turns them into four-byte pixels. Changes raise a version, and MarkDirty gathers changed
 * areas into one box. The registered sprite loader sends its pictures through the shared atlas,
 * while the texture loader returns them as they are.
 */
#include "engine/render/Texture.h"

#include "engine/render/SpriteAtlas.h"
#include "render/GpuQueue.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cstring>

namespace engine {

// --- Texture -----------------------------------------------------------------------------------

Texture::Texture(std::string name, int width, int height, TextureFormat format)
    : _name(std::move(name)), _width(std::max(width, 1)), _height(std::max(height, 1)), _format(format) {
    // Both sides were raised to at least 1, so the buffer is never empty.
    _pixels.assign(static_cast<std::size_t>(_width) * _height * BytesPerPixel(), 0);
    Apply();
}

Texture::~Texture() {
    render_detail::QueueTextureDelete(_gpu.name, _gpu.context);
}

namespace {

// Takes over the loaded surface and frees it whether or not the conversion works. A null surface
// means that loading failed, and the reason goes to error if the caller gave one.
std::shared_ptr<Texture> FromSurface(SDL_Surface* loaded, std::string name, std::string* error) {
    if (!loaded) {
        if (error) *error = IMG_GetError();
        return nullptr;
    }
    // On a little-endian machine this packed format lies in memory as R, G, B, A, the order
    // SetPixel writes.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    auto texture = std::make_shared<Texture>(std::move(name), rgba->w, rgba->h, TextureFormat::Rgba8);
    SDL_LockSurface(rgba);
    // Rows are copied one by one because pitch may include padding, while the texture's rows are
    // packed: 3 pixels take exactly 12 bytes there.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(texture->Pixels() + static_cast<std::size_t>(y) * rgba->w * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) +
                        static_cast<std::size_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    texture->SetFilter(TextureFilter::Trilinear);
    texture->Apply();
    return texture;
}

// "art/star.big.png" gives "star.big": the last slash and the last dot decide. A name without a
// dot is kept whole.
std::string StemOf(const std::string& file) {
    auto slash = file.find_last_of('/');
    std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
    auto dot = base.find_last_of('.');
    return dot == std::string::npos ? base : base.substr(0, dot);
}

} // namespace

std::shared_ptr<Texture> Texture::LoadFile(const std::string& file, std::string* error) {
    return FromSurface(IMG_Load(file.c_str()), StemOf(file), error);
}

std::shared_ptr<Texture> Texture::FromMemory(const void* data, std::size_t size, std::string name,
                                             std::string* error) {
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    // The 1 makes SDL_image close rw, even when decoding fails.
    return FromSurface(rw ? IMG_Load_RW(rw, 1) : nullptr, std::move(name), error);
}

// Made on the first call and shared by all callers, so a change to its pixels shows wherever it is
// used.
const std::shared_ptr<Texture>& Texture::White() {
    static const std::shared_ptr<Texture> white = [] {
        auto t = std::make_shared<Texture>("EngineWhite", 1, 1, TextureFormat::Rgba8);
        t->SetPixel(0, 0, Color::White());
        t->Apply();
        return t;
    }();
    return white;
}

void Texture::SetFilter(TextureFilter filter) {
    if (_filter == filter) return;
    _filter = filter;
    _gpu.filterChanged = true;
    ++_version;
}

// Positions outside the texture are ignored. Channels are clamped and rounded, so 0.5 becomes 128.
// This neither marks the pixel dirty nor raises the version; White calls Apply after it for that
// reason.
void Texture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    auto to8 = [](float v) { return static_cast<std::uint8_t>(Clamp01(v) * 255.0f + 0.5f); };
    std::uint8_t* p = _pixels.data() + (static_cast<std::size_t>(y) * _width + x) * BytesPerPixel();
    if (_format == TextureFormat::R8) {
        p[0] = to8(c.r);
        return;
    }
    p[0] = to8(c.r);
    p[1] = to8(c.g);
    p[2] = to8(c.b);
    p[3] = to8(c.a);
}

// A single-channel pixel reads back as opaque grey, and a position outside the texture as the
// clear colour.
Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return Color::Clear();
    const std::uint8_t* p = _pixels.data() + (static_cast<std::size_t>(y) * _width + x) * BytesPerPixel();
    if (_format == TextureFormat::R8) return {p[0] / 255.0f, p[0] / 255.0f, p[0] / 255.0f, 1};
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::MarkDirty(int x, int y, int width, int height) {
    int x0 = std::clamp(x, 0, _width), y0 = std::clamp(y, 0, _height);
    // The far corner is computed from the unclipped start: x -2 with width 5 covers columns 0 to
    // 2, not 0 to 4.
    int x1 = std::clamp(x + width, 0, _width), y1 = std::clamp(y + height, 0, _height);
    if (x0 >= x1 || y0 >= y1) return;
    // An empty box means nothing is pending, so the new area replaces it. Otherwise the box grows
    // to hold both: 0-4 joined with 10-12 becomes 0-12, including the untouched pixels between.
    if (_gpu.dirtyX0 >= _gpu.dirtyX1) {
        _gpu.dirtyX0 = x0, _gpu.dirtyY0 = y0, _gpu.dirtyX1 = x1, _gpu.dirtyY1 = y1;
    } else {
        _gpu.dirtyX0 = std::min(_gpu.dirtyX0, x0), _gpu.dirtyY0 = std::min(_gpu.dirtyY0, y0);
        _gpu.dirtyX1 = std::max(_gpu.dirtyX1, x1), _gpu.dirtyY1 = std::max(_gpu.dirtyY1, y1);
    }
    ++_version;
}

// --- Sprite ------------------------------------------------------------------------------------

Sprite::Sprite(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot, float pixelsPerUnit, std::string name)
    : _texture(std::move(texture)), _rect(rect), _pivot(pivot),
      _pixelsPerUnit(pixelsPerUnit > 0 ? pixelsPerUnit : 100), _name(std::move(name)) {}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, float pixelsPerUnit,
                                       std::string name) {
    // The size is read before the texture is moved into the sprite below.
    Rect rect{0, 0, texture ? float(texture->Width()) : 0.0f, texture ? float(texture->Height()) : 0.0f};
    return std::make_shared<Sprite>(std::move(texture), rect, Vec2{0.5f, 0.5f}, pixelsPerUnit,
                                    std::move(name));
}

// Sprite rects count from the bottom and texture rows from the top, so v is flipped. In a texture
// 100 high, a rect at y 10 with height 20 gets v 0.9 here and 0.7 in UvMax. Without a texture the
// pair spans the full range.
Vec2 Sprite::UvMin() const {
    if (!_texture) return {0, 1};
    float w = float(_texture->Width()), h = float(_texture->Height());
    return {_rect.x / w, 1.0f - _rect.y / h};
}

Vec2 Sprite::UvMax() const {
    if (!_texture) return {1, 0};
    float w = float(_texture->Width()), h = float(_texture->Height());
    return {(_rect.x + _rect.width) / w, 1.0f - (_rect.y + _rect.height) / h};
}

// --- Resource loaders ----------------------------------------------------------------------------

void RegisterImageLoaders() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    const std::vector<std::string> extensions{".png", ".jpg", ".jpeg"};
    Resources::RegisterLoader<Texture>(extensions, [](const std::string& file) -> std::shared_ptr<Asset> {
        return Texture::LoadFile(file);
    });
    // A sprite's picture goes into the shared atlas, so the pictures of a screen draw together.
    Resources::RegisterLoader<Sprite>(extensions, [](const std::string& file) -> std::shared_ptr<Asset> {
        // After the atlas has copied the picture, this texture is released; if the atlas declines
        // it, the sprite keeps it as its own texture.
        auto picture = Texture::LoadFile(file);
        if (!picture) return nullptr;
        return SpriteAtlas::Shared().Add(picture, picture->Name());
    });
}

} // namespace engine
