#pragma once
// Texture: a picture (RGBA8 or a single 8-bit channel) that the renderer mirrors on the GPU, rows
// top-down as in the file; the renderer uploads only what changed. A texture that knows how to
// make its pixels again (a picture from its file, an atlas page from its pictures, a glyph page
// from its glyphs: SetRemake) lets go of them once they are on the GPU, so a picture is not held
// twice; a new GL context has them made again. One made in code without a remake keeps its pixels.
// Sprite: a rectangle of a texture with a pivot and a pixels-per-unit scale, what an Image draws.
//
// Texture coordinates used by meshes: u grows to the right, v grows downwards (v = 0 is the top
// row of the picture), matching the row order of the pixels.

#include "engine/assets/Resources.h"
#include "engine/math/Math.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class TextureFormat { Rgba8, R8 };
// Trilinear keeps a chain of halved copies (mipmaps) on the GPU and blends between the two nearest,
// so a picture drawn well below its size stays smooth instead of shimmering as it moves. Pictures
// loaded from files use it; textures made in code (glyph atlases, white) stay bilinear, since they
// change often and are drawn near their size.
enum class TextureFilter { Bilinear, Point, Trilinear };

class Texture : public Asset {
public:
    Texture(std::string name, int width, int height, TextureFormat format = TextureFormat::Rgba8);
    ~Texture() override;
    // One GPU object and one share of Held() each.
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Neither side of a picture read from a file may be longer: three times the longest side of
    // any shipped picture (the 1334-pixel backgrounds), 64 MiB decoded at most. The size is read
    // from the file's header before anything is decoded.
    static constexpr std::uint32_t MaxPictureSide = 4096;

    // Decodes a PNG or a JPEG into an RGBA8 texture. Null on failure (other bytes, a side over
    // MaxPictureSide, a broken file), with the reason in *error when given.
    static std::shared_ptr<Texture> LoadFile(const std::string& file, std::string* error = nullptr);
    static std::shared_ptr<Texture> FromMemory(const void* data, std::size_t size, std::string name,
                                               std::string* error = nullptr);
    // An RGBA8 texture of one colour, made again from it when needed.
    static std::shared_ptr<Texture> Filled(std::string name, int width, int height, Color color);
    // The engine's shared 1 x 1 opaque white texture (what an Image without a sprite draws).
    static const std::shared_ptr<Texture>& White();

    // An RGBA8 copy of a region (pixels, top row first) shrunk to width x height, each pixel the
    // average of the area it covers (colour weighted by alpha, so no dark fringes): a thumbnail
    // costs the fill and memory of its own size, not of the picture's. It is made again from the
    // picture's own remake, when the picture has one.
    std::shared_ptr<Texture> Downscaled(Rect region, int width, int height, std::string name) const;

    const std::string& Name() const { return _name; }
    int Width() const { return _width; }
    int Height() const { return _height; }
    TextureFormat Format() const { return _format; }
    int BytesPerPixel() const { return _format == TextureFormat::Rgba8 ? 4 : 1; }
    TextureFilter Filter() const { return _filter; }
    void SetFilter(TextureFilter filter);

    // Row-major, top row first, BytesPerPixel() bytes per pixel; null while the pixels are let go
    // of (HasPixels).
    std::uint8_t* Pixels() { return _pixels.data(); }
    const std::uint8_t* Pixels() const { return _pixels.data(); }
    bool HasPixels() const { return !_pixels.empty(); }
    // y counts from the top row. Without pixels in memory a read is clear and a write is lost.
    void SetPixel(int x, int y, Color color);
    Color GetPixel(int x, int y) const;
    // Tells the renderer that pixels changed: the whole picture, or a region (top-down rows).
    void Apply() { MarkDirty(0, 0, _width, _height); }
    void MarkDirty(int x, int y, int width, int height);

    // Where to write a region of the picture (marked changed): into the pixels while they are held,
    // else into a patch of its own that the renderer sends and then lets go of. `stride` is the
    // distance between rows in bytes.
    struct Region {
        std::uint8_t* pixels;
        int stride;
    };
    Region Write(int x, int y, int width, int height);

    // Writes every pixel of `into` (this texture's size and format, zeroed); false when it cannot
    // (the file has gone). What is made from this texture (an atlas slot, a thumbnail) keeps a copy.
    using Remake = std::function<bool(Texture& into)>;
    void SetRemake(Remake remake) { _remake = std::move(remake); }
    const Remake& GetRemake() const { return _remake; }
    // Makes the pixels again when they were let go of; false (and zeroed pixels) when that fails.
    bool RemakePixels();
    // Lets go of the pixels when a remake can bring them back (the renderer, once they are sent).
    void ReleasePixels();
    // The pixels made again in a texture of their own, for reading a picture that let go of them;
    // null without a remake or when it fails.
    std::unique_ptr<Texture> RemadeCopy() const;
    // The bytes of pixels and patches the textures hold in memory: all of them, and those of
    // textures that are on the GPU as well (pictures held twice: after a drawn frame, only what
    // textures without a remake keep).
    struct HeldPixels {
        std::size_t bytes{0};
        std::size_t uploadedBytes{0};
    };
    static HeldPixels Held();

    // Changes waiting for the GPU while the pixels are let go of (the renderer's business).
    struct Patch {
        int x, y, width, height;
        std::vector<std::uint8_t> pixels;
    };
    std::vector<Patch>& Patches() { return _patches; }
    void DropPatches();

    // --- GPU mirror (the renderer's business) ---------------------------------------------------
    struct GpuState {
        unsigned name{0};      // GL texture object, 0 until first upload
        unsigned context{0};   // which GL context made it (names of a closed context are void)
        bool allocated{false}; // storage of the full size exists on the GPU
        bool filterChanged{true};
        bool mipmapsStale{false}; // Trilinear: the halved copies lag behind the pixels
        int dirtyX0{0}, dirtyY0{0}, dirtyX1{0}, dirtyY1{0}; // empty when x0 >= x1
    };
    GpuState& Gpu() const { return _gpu; }
    // Changes with every change of the picture and differs from every version of every other
    // texture; lets the renderer and caches notice without comparing pixels.
    std::uint64_t Version() const { return _version; }

private:
    void CountHeld();

    std::string _name;
    int _width{0};
    int _height{0};
    TextureFormat _format{TextureFormat::Rgba8};
    TextureFilter _filter{TextureFilter::Bilinear};
    std::vector<std::uint8_t> _pixels;
    std::vector<Patch> _patches;
    Remake _remake;
    HeldPixels _held; // this texture's share of Held()
    std::uint64_t _version{0};
    mutable GpuState _gpu;
};

class Sprite : public Asset {
public:
    // rect is in pixels with its origin at the lower-left corner of the texture (y up); pivot is
    // normalised within the rect.
    Sprite(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100,
           std::string name = {});
    // A sprite over the whole texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, float pixelsPerUnit = 100,
                                          std::string name = {});

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    Texture* GetTexture() const { return _texture.get(); }
    const std::shared_ptr<Texture>& TexturePtr() const { return _texture; }
    Rect PixelRect() const { return _rect; }
    Vec2 Pivot() const { return _pivot; }
    float PixelsPerUnit() const { return _pixelsPerUnit; }
    // Size in units (pixels / pixels per unit).
    Vec2 Size() const { return {_rect.width / _pixelsPerUnit, _rect.height / _pixelsPerUnit}; }
    float Aspect() const { return _rect.height > 0 ? _rect.width / _rect.height : 1.0f; }
    // Texture coordinates of the rect: (u0, v of the bottom edge) and (u1, v of the top edge).
    Vec2 UvMin() const;
    Vec2 UvMax() const;
    // Every pixel of the rect is fully opaque (known when the atlas packed it; false otherwise).
    bool Opaque() const { return _opaque; }
    void SetOpaque(bool opaque) { _opaque = opaque; }

private:
    std::shared_ptr<Texture> _texture;
    Rect _rect;
    Vec2 _pivot;
    float _pixelsPerUnit{100};
    std::string _name;
    bool _opaque{false};
};

// The extensions a picture resource is looked up by.
const std::vector<std::string>& PictureExtensions();

// Registers the resource loaders for Texture and Sprite (.png, .jpg); called by FrameLoop::Startup
// and by programs that load pictures without it. Safe to call more than once. A Texture is the
// picture on its own; a Sprite is the picture packed into the shared SpriteAtlas, named by the
// file's stem.
void RegisterImageLoaders();

} // namespace engine
