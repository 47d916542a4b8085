/*
 * Turns picture files, memory blocks and plain colours into textures, and cuts sprites out of
 * them. Decode reads the size from the header before SDL_image decodes anything, and FromSurface
 * copies the result into a Texture. A texture may let its pixels go and have a remake function
 * produce them again; what is written in between is kept as patches. Each change to the dirty
 * rectangle or the filter takes a new version from one shared clock, and CountHeld keeps
 * process-wide byte totals in step. The loaders at the end connect all this to Resources.
 */
#include "engine/render/Texture.h"

#include "engine/core/Log.h"
#include "engine/render/SpriteAtlas.h"
#include "render/GpuQueue.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace engine {

// --- Texture -----------------------------------------------------------------------------------

namespace {

// Sums over all textures. Each texture adds only its own change through CountHeld, so no list of
// textures is needed.
struct HeldCounters {
    std::atomic<std::size_t> bytes{0}, uploadedBytes{0};
};
HeldCounters& Counters() {
    static HeldCounters counters;
    return counters;
}

} // namespace

// A side below 1 becomes 1, so 0 x 5 is made as 1 x 5. The UV divisions in Sprite rely on this.
Texture::Texture(std::string name, int width, int height, TextureFormat format)
    : _name(std::move(name)), _width(std::max(width, 1)), _height(std::max(height, 1)), _format(format) {
    // The cast comes first so that the product is worked out in size_t: 40000 x 40000 x 4 is 6.4
    // billion, more than an int holds.
    _pixels.assign(static_cast<std::size_t>(_width) * _height * BytesPerPixel(), 0);
    CountHeld();
    Apply();
}

Texture::~Texture() {
    render_detail::QueueTextureDelete(_gpu.name, _gpu.context);
    // Emptied by hand before CountHeld, so that the sum is 0 and this texture's share leaves the
    // totals. Left to the member destructors, the bytes would stay counted after the texture is
    // gone.
    _pixels.clear();
    _patches.clear();
    CountHeld();
}

Texture::HeldPixels Texture::Held() {
    return {Counters().bytes, Counters().uploadedBytes};
}

// Sums the bytes held now and adds the difference from the last count in _held to the totals. It
// has to run after every change to the pixels, the patches or the GPU allocation, or the totals
// drift.
void Texture::CountHeld() {
    std::size_t bytes = _pixels.size();
    for (const Patch& patch : _patches)
        bytes += patch.pixels.size();
    const std::size_t uploaded = _gpu.allocated ? bytes : 0;
    // Unsigned wrap-around adds a negative change.
    Counters().bytes += bytes - _held.bytes;
    Counters().uploadedBytes += uploaded - _held.uploadedBytes;
    _held = {bytes, uploaded};
}

// Returns where the caller puts the new pixels, and the bytes from one row to the next. With
// pixels 256 wide in RGBA8, (10, 2) starts at byte (2 * 256 + 10) * 4 = 2088 and rows are 1024
// apart; a patch 16 wide has rows 64 apart, so the caller must step by the returned value. The
// rectangle must lie inside the texture, as only the dirty mark is clipped.
Texture::Region Texture::Write(int x, int y, int width, int height) {
    MarkDirty(x, y, width, height);
    const int bpp = BytesPerPixel();
    if (HasPixels()) return {_pixels.data() + (static_cast<std::size_t>(y) * _width + x) * bpp, _width * bpp};
    Patch& patch = _patches.emplace_back(Patch{
        x, y, width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * bpp)});
    CountHeld();
    return {patch.pixels.data(), width * bpp};
}

bool Texture::RemakePixels() {
    if (HasPixels()) return true;
    // The remake writes everything, the patches' changes included.
    _patches.clear();
    // The full array must stand before the remake runs, since remakes copy into Pixels() or call
    // SetPixel, which ignores a texture without pixels. If the remake fails, the zeros stay.
    _pixels.assign(static_cast<std::size_t>(_width) * _height * BytesPerPixel(), 0);
    CountHeld();
    if (_remake && _remake(*this)) return true;
    Log::Once(LogLevel::Warning, "texture-remake:" + _name,
              "Texture \"" + _name + "\" could not be made again; it shows clear.");
    return false;
}

void Texture::ReleasePixels() {
    // Without a remake nothing could bring the pixels back, so they are kept. The swap gives the
    // memory back, where clear() would keep the capacity.
    if (_remake) std::vector<std::uint8_t>().swap(_pixels);
    CountHeld();
}

void Texture::DropPatches() {
    _patches.clear();
    CountHeld();
}

namespace {

// One clock for every texture, so no two states of any two textures share a version: a texture
// made where a freed one lived cannot pass for it (the draw-on-change check compares both).
std::uint64_t NextVersion() {
    // Atomic, so two threads cannot draw the same number. The first version given is 1.
    static std::atomic<std::uint64_t> clock{0};
    return ++clock;
}

// Takes over the loaded surface and frees it on every path. A failed decode arrives here as null
// and becomes the error text.
std::shared_ptr<Texture> FromSurface(SDL_Surface* loaded, std::string name, std::string* error) {
    if (!loaded) {
        if (error) *error = IMG_GetError();
        return nullptr;
    }
    // On a little-endian machine ABGR8888 lies in memory as R, G, B, A, the order that SetPixel
    // and GetPixel use.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    auto texture = std::make_shared<Texture>(std::move(name), rgba->w, rgba->h, TextureFormat::Rgba8);
    SDL_LockSurface(rgba);
    // Copied row by row because the surface's pitch may include padding, while the texture's rows
    // are packed.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(texture->Pixels() + static_cast<std::size_t>(y) * rgba->w * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) +
                        static_cast<std::size_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    texture->SetFilter(TextureFilter::Trilinear);
    // The constructor applied an array of zeros; this call is for the real pixels.
    texture->Apply();
    return texture;
}

// The folder is cut first, so a dot in it does not count: "v1.2/icon" gives "icon". Only the last
// dot ends the name: "ui/icon.small.png" gives "icon.small".
std::string StemOf(const std::string& file) {
    auto slash = file.find_last_of('/');
    std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
    auto dot = base.find_last_of('.');
    return dot == std::string::npos ? base : base.substr(0, dot);
}

// The type has no value until ReadHeader has recognised the signature, so it may be used only
// after that returned true.
struct PictureHeader {
    const char* type; // SDL_image's name of the format
    std::uint32_t width{0}, height{0};
};

// The bytes 0x02 0x58 give 600. With more than 4 bytes the first ones would be shifted out.
std::uint32_t BigEndian(const std::uint8_t* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

bool ReadExactly(SDL_RWops* rw, std::uint8_t* out, std::size_t size) {
    return SDL_RWread(rw, out, 1, size) == size;
}

// A JPEG's size is in its frame header (SOF0 to SOF15 but for the DHT, JPG and DAC markers),
// found by walking the segments before it.
bool ReadJpegSize(SDL_RWops* rw, PictureHeader& header) {
    // The stream must stand just after the two start bytes. Each turn reads at least two bytes
    // forward, so a damaged stream ends the loop at its end at the latest.
    for (;;) {
        std::uint8_t marker[2];
        if (!ReadExactly(rw, marker, 1)) return false;
        if (marker[0] != 0xFF) return false;
        do {
            if (!ReadExactly(rw, marker + 1, 1)) return false;
        } while (marker[1] == 0xFF); // fill bytes
        const std::uint8_t m = marker[1];
        if (m == 0x01 || (m >= 0xD0 && m <= 0xD8)) continue; // no length follows
        if (m == 0xD9 || m == 0xDA) return false;            // image data before any frame header
        std::uint8_t length[2];
        // The length counts its own two bytes. A smaller value would wrap around in the unsigned
        // subtraction below and skip about 4 billion bytes.
        if (!ReadExactly(rw, length, 2) || BigEndian(length, 2) < 2) return false;
        if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
            std::uint8_t frame[5]; // precision, height, width
            if (!ReadExactly(rw, frame, 5)) return false;
            // Height comes before width in a JPEG: 08 02 58 03 20 is 8-bit precision, height 600,
            // width 800.
            header.height = BigEndian(frame + 1, 2);
            header.width = BigEndian(frame + 3, 2);
            return true;
        }
        // The two length bytes are already read, so a length of 16 leaves 14 to skip.
        if (SDL_RWseek(rw, BigEndian(length, 2) - 2, RW_SEEK_CUR) < 0) return false;
    }
}

// The picture's format and size from its first bytes, so that nothing is decoded (nor allocated
// for) before its size is known. Only PNG and JPEG, the formats pictures are looked up by, are
// read; any other bytes are refused rather than handed to a decoder nobody measured.
bool ReadHeader(SDL_RWops* rw, PictureHeader& header, std::string& why) {
    static constexpr std::uint8_t PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Enough for a PNG in one read: 8 bytes of signature, 4 of chunk length, 4 of chunk type, then
    // 4 each of width and height.
    std::uint8_t start[24] = {};
    const std::size_t got = SDL_RWread(rw, start, 1, sizeof start);
    if (got >= 2 && start[0] == 0xFF && start[1] == 0xD8) {
        header.type = "JPG";
        // The read above went past the first segments, so the walk is set back to just after the
        // start bytes.
        if (SDL_RWseek(rw, 2, RW_SEEK_SET) < 0 || !ReadJpegSize(rw, header)) {
            why = "a JPEG without a frame header";
            return false;
        }
    } else if (got >= 8 && std::memcmp(start, PngSignature, 8) == 0) {
        header.type = "PNG";
        if (got < sizeof start || std::memcmp(start + 12, "IHDR", 4) != 0) {
            why = "a PNG without its header";
            return false;
        }
        header.width = BigEndian(start + 16, 4);
        header.height = BigEndian(start + 20, 4);
    } else {
        why = "neither a PNG nor a JPEG picture";
        return false;
    }
    // A JPEG may leave its height 0 here and give it after the image data; such a picture is
    // refused too.
    if (header.width == 0 || header.height == 0) {
        why = "a picture of no pixels";
        return false;
    }
    if (header.width > Texture::MaxPictureSide || header.height > Texture::MaxPictureSide) {
        why = std::to_string(header.width) + " x " + std::to_string(header.height) +
              " pixels, over the limit of " + std::to_string(Texture::MaxPictureSide) + " a side";
        return false;
    }
    // The decoder needs the stream from its first byte. If this seek fails, the reason stays empty
    // and Decode uses its general message.
    return SDL_RWseek(rw, 0, RW_SEEK_SET) == 0;
}

// Takes the stream (closed here whatever happens).
std::shared_ptr<Texture> Decode(SDL_RWops* rw, std::string name, std::string* error) {
    if (!rw) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    PictureHeader header;
    std::string why;
    if (!ReadHeader(rw, header, why)) {
        SDL_RWclose(rw);
        if (error) *error = why.empty() ? std::string("the picture cannot be read") : why;
        return nullptr;
    }
    // The 1 has SDL_image close the stream, on failure too, so only the refusal above closes it by
    // hand.
    return FromSurface(IMG_LoadTyped_RW(rw, 1, header.type), std::move(name), error);
}

} // namespace

// The remake captures the path and not the texture. A captured shared_ptr would keep the texture
// alive for good, and Remade runs the same function on other textures.
std::shared_ptr<Texture> Texture::LoadFile(const std::string& file, std::string* error) {
    auto picture = Decode(SDL_RWFromFile(file.c_str(), "rb"), StemOf(file), error);
    if (picture)
        picture->SetRemake([file](Texture& into) {
            auto again = Decode(SDL_RWFromFile(file.c_str(), "rb"), into.Name(), nullptr);
            // The file may have changed since. The array was allocated for the first size, so a
            // picture of another size must not be copied into it.
            if (!again || again->Width() != into.Width() || again->Height() != into.Height()) return false;
            std::memcpy(into.Pixels(), again->Pixels(),
                        static_cast<std::size_t>(into.Width()) * into.Height() * 4);
            return true;
        });
    return picture;
}

// SDL reads the bytes in place and the stream is closed before this returns, so the data need live
// only for the call. No remake is set, so ReleasePixels keeps these pixels.
std::shared_ptr<Texture> Texture::FromMemory(const void* data, std::size_t size, std::string name,
                                             std::string* error) {
    return Decode(SDL_RWFromConstMem(data, static_cast<int>(size)), std::move(name), error);
}

namespace {

// Each pixel of `out` (RGBA8) the average of the area of the region it covers.
void ShrinkInto(const Texture& source, Rect region, Texture& out) {
    const int bpp = source.BytesPerPixel(), width = source.Width(), height = source.Height();
    // Source pixels per output pixel. A region 100 wide from x = 0 shrunk to 25 gives 4, and
    // output pixel 1 averages source pixels 4 to 7.
    const float sx = region.width / float(out.Width()), sy = region.height / float(out.Height());
    for (int y = 0; y < out.Height(); ++y)
        for (int x = 0; x < out.Width(); ++x) {
            // The source pixels whose centres fall in the output pixel's area.
            const int x0 = std::clamp(int(std::ceil(region.x + x * sx - 0.5f)), 0, width - 1);
            // At least one pixel is taken even when enlarging. With a step of 0.25, output pixel 1
            // would get the empty range 0 to 0, and the average would divide by zero.
            const int x1 = std::clamp(int(std::ceil(region.x + (x + 1) * sx - 0.5f)), x0 + 1, width);
            const int y0 = std::clamp(int(std::ceil(region.y + y * sy - 0.5f)), 0, height - 1);
            const int y1 = std::clamp(int(std::ceil(region.y + (y + 1) * sy - 0.5f)), y0 + 1, height);
            double r = 0, g = 0, b = 0, a = 0;
            for (int v = y0; v < y1; ++v)
                for (int u = x0; u < x1; ++u) {
                    const std::uint8_t* p = source.Pixels() + (static_cast<std::size_t>(v) * width + u) * bpp;
                    // Colours are weighted by alpha so that clear pixels do not darken the edges.
                    // An opaque red and a clear black pixel average to full red at alpha 128, not
                    // to dark red. A one-channel source counts as opaque grey.
                    const double alpha = bpp == 4 ? p[3] : 255;
                    r += p[0] * alpha;
                    g += (bpp == 4 ? p[1] : p[0]) * alpha;
                    b += (bpp == 4 ? p[2] : p[0]) * alpha;
                    a += alpha;
                }
            std::uint8_t* o = out.Pixels() + (static_cast<std::size_t>(y) * out.Width() + x) * 4;
            const double n = double(x1 - x0) * (y1 - y0);
            // Colour is divided by the summed alpha, but alpha by the pixel count. An area that is
            // wholly clear has no weight to divide by and becomes 0.
            o[0] = a > 0 ? static_cast<std::uint8_t>(r / a + 0.5) : 0;
            o[1] = a > 0 ? static_cast<std::uint8_t>(g / a + 0.5) : 0;
            o[2] = a > 0 ? static_cast<std::uint8_t>(b / a + 0.5) : 0;
            o[3] = static_cast<std::uint8_t>(a / n + 0.5);
        }
}

// The picture's pixels from its remake, in a texture of its own.
std::unique_ptr<Texture> Remade(int width, int height, TextureFormat format, const Texture::Remake& remake) {
    if (!remake) return nullptr;
    auto copy = std::make_unique<Texture>("", width, height, format);
    if (!remake(*copy)) return nullptr;
    return copy;
}

} // namespace

// Leaves this texture's own pixels and patches as they are. Null when there is no remake or it
// fails.
std::unique_ptr<Texture> Texture::RemadeCopy() const {
    return Remade(_width, _height, _format, _remake);
}

std::shared_ptr<Texture> Texture::Downscaled(Rect region, int width, int height, std::string name) const {
    auto out = std::make_shared<Texture>(std::move(name), std::max(width, 1), std::max(height, 1));
    std::unique_ptr<Texture> remade;
    // Released pixels are made again in a temporary copy, so this const method does not change the
    // source. If that fails too, the result stays clear.
    if (!HasPixels()) remade = RemadeCopy();
    if (HasPixels() || remade) ShrinkInto(remade ? *remade : *this, region, *out);
    if (_remake)
        out->SetRemake([remake = _remake, w = _width, h = _height, format = _format, region](Texture& into) {
            auto source = Remade(w, h, format, remake);
            if (source) ShrinkInto(*source, region, into);
            return source != nullptr;
        });
    out->SetFilter(TextureFilter::Trilinear);
    out->Apply();
    return out;
}

std::shared_ptr<Texture> Texture::Filled(std::string name, int width, int height, Color color) {
    // Serves twice: for the first fill and as the remake. It captures just the colour and writes
    // to whichever texture it is given.
    auto fill = [color](Texture& into) {
        for (int y = 0; y < into.Height(); ++y)
            for (int x = 0; x < into.Width(); ++x)
                into.SetPixel(x, y, color);
        return true;
    };
    auto texture = std::make_shared<Texture>(std::move(name), width, height, TextureFormat::Rgba8);
    fill(*texture);
    texture->SetRemake(fill);
    texture->Apply();
    return texture;
}

const std::shared_ptr<Texture>& Texture::White() {
    static const std::shared_ptr<Texture> white = Filled("EngineWhite", 1, 1, Color::White());
    return white;
}

void Texture::SetFilter(TextureFilter filter) {
    // Setting the same filter again must not take a new version, or the texture would count as
    // changed.
    if (_filter == filter) return;
    _filter = filter;
    _gpu.filterChanged = true;
    _version = NextVersion();
}

// Writes only to memory: it marks nothing dirty and takes no new version, so a run of calls must
// be followed by Apply or MarkDirty. Pixels outside, or a texture whose pixels were released, are
// skipped silently.
void Texture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= _width || y >= _height || !HasPixels()) return;
    // Clamped before the cast, as a float outside the byte's range has no defined conversion.
    // Adding 0.5 rounds to nearest: 0.5 gives 128.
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

// Clear is also the answer outside the picture and after the pixels were released, so it does not
// prove that a pixel is clear.
Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height || !HasPixels()) return Color::Clear();
    const std::uint8_t* p = _pixels.data() + (static_cast<std::size_t>(y) * _width + x) * BytesPerPixel();
    if (_format == TextureFormat::R8) return {p[0] / 255.0f, p[0] / 255.0f, p[0] / 255.0f, 1};
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// Clips to the texture, then grows one box around all changes. 4 x 4 at (0, 0) and 2 x 2 at (10,
// 10) give a box from (0, 0) to (12, 12), untouched pixels included. A rectangle wholly outside
// changes nothing, not even the version.
void Texture::MarkDirty(int x, int y, int width, int height) {
    int x0 = std::clamp(x, 0, _width), y0 = std::clamp(y, 0, _height);
    int x1 = std::clamp(x + width, 0, _width), y1 = std::clamp(y + height, 0, _height);
    if (x0 >= x1 || y0 >= y1) return;
    // No width means nothing is dirty yet. The box then starts afresh, as joining it with the old
    // corners would stretch it to them.
    if (_gpu.dirtyX0 >= _gpu.dirtyX1) {
        _gpu.dirtyX0 = x0, _gpu.dirtyY0 = y0, _gpu.dirtyX1 = x1, _gpu.dirtyY1 = y1;
    } else {
        _gpu.dirtyX0 = std::min(_gpu.dirtyX0, x0), _gpu.dirtyY0 = std::min(_gpu.dirtyY0, y0);
        _gpu.dirtyX1 = std::max(_gpu.dirtyX1, x1), _gpu.dirtyY1 = std::max(_gpu.dirtyY1, y1);
    }
    _version = NextVersion();
}

// --- Sprite ------------------------------------------------------------------------------------

Sprite::Sprite(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot, float pixelsPerUnit, std::string name)
    : _texture(std::move(texture)), _rect(rect), _pivot(pivot),
      _pixelsPerUnit(pixelsPerUnit > 0 ? pixelsPerUnit : 100), _name(std::move(name)) {}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, float pixelsPerUnit,
                                       std::string name) {
    // Measured before the texture is moved from below. Without a texture the rectangle is empty.
    Rect rect{0, 0, texture ? float(texture->Width()) : 0.0f, texture ? float(texture->Height()) : 0.0f};
    return std::make_shared<Sprite>(std::move(texture), rect, Vec2{0.5f, 0.5f}, pixelsPerUnit,
                                    std::move(name));
}

// The rectangle counts y from the top and V runs from the bottom, so V is turned over. For (0, 0,
// 64, 32) in a 128 x 128 texture, UvMin is (0, 1) and UvMax is (0.5, 0.75).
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

namespace {

// A picture that reads as missing says why, once per file.
std::shared_ptr<Texture> LoadLogged(const std::string& file) {
    std::string error;
    auto picture = Texture::LoadFile(file, &error);
    if (!picture) Log::Once(LogLevel::Warning, "picture:" + file, "Picture \"" + file + "\": " + error);
    return picture;
}

} // namespace

// These only serve to find files. ReadHeader goes by the bytes, so a JPEG named .png loads all the
// same.
const std::vector<std::string>& PictureExtensions() {
    static const std::vector<std::string> extensions{".png", ".jpg", ".jpeg"};
    return extensions;
}

void RegisterImageLoaders() {
    // A second call does nothing. The flag is a plain bool, so the calls must come from one
    // thread.
    static bool registered = false;
    if (registered) return;
    registered = true;
    const std::vector<std::string>& extensions = PictureExtensions();
    Resources::RegisterLoader<Texture>(
        extensions, [](const std::string& file) -> std::shared_ptr<Asset> { return LoadLogged(file); });
    // A sprite's picture goes into the shared atlas, so the pictures of a screen draw together.
    Resources::RegisterLoader<Sprite>(extensions, [](const std::string& file) -> std::shared_ptr<Asset> {
        auto picture = LoadLogged(file);
        if (!picture) return nullptr;
        return SpriteAtlas::Shared().Add(picture, picture->Name());
    });
}

} // namespace engine
