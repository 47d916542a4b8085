#pragma once
// The OpenGL ES 3.0 back end: one shader that draws pictures and distance-field text (bold, outline
// and shadow) alike from up to four textures a call, compiled in variants by what a call needs (its
// number of textures, text or not, mask writes, which alone discard), a streaming buffer of 20-byte vertices,
// a fixed quad index buffer, texture uploads of what changed, the scissor boxes and the stencil states of
// masks. Needs a current GL ES 3 context for every call.

#include "engine/math/Math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class DrawList;
class Texture;
struct TextStyle;

class GlRenderer {
public:
    GlRenderer() = default;
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Compiles the shaders and creates the buffers; false with the reason in *error.
    bool Initialize(std::string* error);

    // Clears the framebuffer (colour and stencil) and draws the list, which must be batched.
    void Draw(const DrawList& list, int width, int height, Color clear);
    int LastDrawCalls() const { return _lastDrawCalls; }

    // Waits until the GPU has finished every command (benchmarks measure whole frames with it).
    void Finish() const;
    // The framebuffer as RGBA rows, top row first.
    std::vector<std::uint8_t> ReadPixels(int width, int height) const;
    // Frees the GL objects and the textures queued for deletion (the context must still be
    // current); a texture freed afterwards needs no deleting, its name dies with the context.
    void Release();

private:
    void Upload(Texture& texture);
    void SendRegion(const Texture& texture, bool whole, int x, int y, int w, int h, std::uint8_t* pixels,
                    int rowPixels, bool dropped);
    unsigned TextureName(Texture* texture);
    void SetFirstVertex(std::uint32_t first);
    void UploadStyles(const std::vector<TextStyle>& styles);

    struct Program {
        unsigned name{0};
        int screenUniform{-1};
        float screenWidth{0}, screenHeight{0}; // what uScreen holds
        bool failed{false};
    };
    // The variant for `slots` textures, with or without text, drawing or writing a mask; built
    // the first time it is asked for. Null when it cannot be built (the reason in *error).
    Program* ProgramFor(int slots, bool text, bool maskWrite, std::string* error);

    bool _initialized{false};
    unsigned _context{0};
    Program _programs[4 * 2 * 2]; // by slots, text, mask write
    std::string _programError;    // the first variant that failed, logged once
    unsigned _vao{0}, _vbo{0}, _ibo{0};
    unsigned _quadIbo{0};          // the indices of every call of whole quads
    unsigned _boundIbo{0};         // the element buffer the vertex array holds
    std::uint32_t _firstVertex{0}; // where the vertex array's attributes start, in vertices
    unsigned _styles{0};           // the frame's text styles
    int _styleRows{0};
    std::size_t _vboCapacity{0}, _iboCapacity{0};
    int _lastDrawCalls{0};
    std::vector<std::uint8_t> _scratch; // premultiplied pixels on their way to the GPU
};

// Encodes RGBA rows (top row first) as a PNG file; false with the reason in *error.
bool WritePng(const std::string& file, const std::vector<std::uint8_t>& rgba, int width, int height,
              std::string* error);

} // namespace engine
