#include "engine/render/GlRenderer.h"

#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"
#include "render/GpuQueue.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

namespace engine {

// --- Shaders -------------------------------------------------------------------------------------

namespace {

// A vertex is 20 bytes (see GpuVertex): its slot, whether it is text and its text's style are bits
// of one word; a text's outline colour, bold and outline width are one texel of the frame's style
// table, read here once a vertex.
const char* VertexShader = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in uint aInfo;
uniform vec2 uScreen; // 2 / width, 2 / height
out vec2 vUv;
out vec4 vColor;
flat out uint vSlot;
#if TEXT
uniform highp usampler2D uStyles; // STYLE_ROW entries a row
out vec4 vOutline;
out vec2 vSdf;
flat out uint vText;
#endif
void main() {
    gl_Position = vec4(aPosition * uScreen - 1.0, 0.0, 1.0);
    vUv = aUv * UV_STEP;
    vColor = aColor;
    vSlot = aInfo & 3u;
#if TEXT
    vText = (aInfo >> 2) & 1u;
    uint style = aInfo >> 3;
    uvec4 s = texelFetch(uStyles, ivec2(int(style % STYLE_ROW), int(style / STYLE_ROW)), 0);
    vOutline = vec4(uvec4(s.x, s.x >> 8, s.x >> 16, s.x >> 24) & 255u) / 255.0;
    vSdf = uintBitsToFloat(s.yz);
#endif
}
)";

// Pictures: texture x vertex colour. Textures are uploaded with premultiplied alpha (no dark
// fringes where filtering meets transparent texels); the output is premultiplied too.
// Text: coverage from the distance field; the outline sits at 0.5 - dilate, the outline band
// reaches outlineWidth further out, and anti-aliasing spans one screen pixel whatever the scale or
// rotation. A fragment samples only the texture of its vertex's slot, and only text takes
// derivatives: the slot and the kind are flat, the same over a whole triangle, so the fragments
// that a derivative compares always take the same branch. Only mask writes discard (transparent
// texels leave the stencil alone); everywhere else a transparent fragment blends to nothing, and a
// shader without discard keeps the rasteriser's fast path.
//
// The shader is compiled per draw call's needs (SLOTS textures, TEXT or not, MASK_WRITE or not): a
// software rasteriser runs every branch of a fragment, so a call of pictures on one texture costs
// one sample a fragment, not four and the text's arithmetic.
const char* FragmentShader = R"(
precision mediump float;
in vec2 vUv;
in vec4 vColor;
flat in uint vSlot;
#if TEXT
in vec4 vOutline;
in vec2 vSdf;
flat in uint vText;
#endif
uniform sampler2D uTexture0;
uniform sampler2D uTexture1;
uniform sampler2D uTexture2;
uniform sampler2D uTexture3;
out vec4 outColor;
vec4 Sample() {
#if SLOTS > 1
    if (vSlot == 0u) return texture(uTexture0, vUv);
#endif
#if SLOTS > 2
    if (vSlot == 1u) return texture(uTexture1, vUv);
#endif
#if SLOTS > 3
    if (vSlot == 2u) return texture(uTexture2, vUv);
#endif
#if SLOTS == 1
    return texture(uTexture0, vUv);
#elif SLOTS == 2
    return texture(uTexture1, vUv);
#elif SLOTS == 3
    return texture(uTexture2, vUv);
#else
    return texture(uTexture3, vUv);
#endif
}
void main() {
    vec4 texel = Sample();
#if TEXT
    if (vText == 0u) {
#endif
#ifdef MASK_WRITE
        if (texel.a <= 0.001) discard;
#endif
        outColor = texel * vec4(vColor.rgb * vColor.a, vColor.a);
#if TEXT
        return;
    }
    float d = texel.r;
    float pixel = max(length(vec2(dFdx(d), dFdy(d))), 1.0 / 255.0);
    float edge = 0.5 - vSdf.x;
    float fill = clamp((d - edge) / pixel + 0.5, 0.0, 1.0);
    float band = clamp((d - (edge - vSdf.y)) / pixel + 0.5, 0.0, 1.0);
    float fillAlpha = vColor.a * fill;
    float outlineAlpha = vOutline.a * max(band - fill, 0.0);
    float alpha = fillAlpha + outlineAlpha;
#ifdef MASK_WRITE
    if (alpha <= 0.001) discard;
#endif
    outColor = vec4(vColor.rgb * fillAlpha + vOutline.rgb * outlineAlpha, alpha); // premultiplied
#endif
}
)";

// Returns 0 on failure, which GL never uses as a shader name, so callers can test the result
// directly. The log is cut to fit its buffer, and error may be null.
unsigned Compile(GLenum type, const char* source, std::string* error) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        if (error) *error = std::string("shader compile failed: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

constexpr int StyleRow = 256; // entries of the text style table a texture row
constexpr int StyleUnit = TextureSlots;

// The program of one variant of the shaders.
unsigned Link(int slots, bool text, bool maskWrite, std::string* error) {
    const std::string defines = "#version 300 es\n#define SLOTS " + std::to_string(slots) +
                                "\n#define TEXT " + (text ? "1" : "0") + "\n#define STYLE_ROW " +
                                std::to_string(StyleRow) + "u\n#define UV_STEP (1.0 / " +
                                std::to_string(UvUnit) + ".0)\n" + (maskWrite ? "#define MASK_WRITE\n" : "");
    GLuint vs = Compile(GL_VERTEX_SHADER, (defines + VertexShader).c_str(), error);
    if (!vs) return 0;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, (defines + FragmentShader).c_str(), error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        if (error) *error = std::string("shader link failed: ") + log;
        glDeleteProgram(program);
        return 0;
    }
    glUseProgram(program);
    for (int unit = 0; unit < TextureSlots; ++unit)
        glUniform1i(glGetUniformLocation(program, ("uTexture" + std::to_string(unit)).c_str()), unit);
    if (text) glUniform1i(glGetUniformLocation(program, "uStyles"), StyleUnit);
    return program;
}

} // namespace

// --- Set-up ----------------------------------------------------------------------------------------

// Without GL calls: the context may be gone already. Its names die with it.
GlRenderer::~GlRenderer() {
    // Does nothing if the context number has already moved on, for example after Release or after
    // another renderer was initialized.
    render_detail::EndContext(_context);
}

bool GlRenderer::Initialize(std::string* error) {
    if (_initialized) return true;
    _context = render_detail::BeginNewContext();
    // The richest variant proves the shaders compile here; the others are made when first drawn.
    if (!ProgramFor(TextureSlots, true, true, error)) {
        Release();
        return false;
    }

    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    glGenBuffers(1, &_ibo);
    glGenBuffers(1, &_quadIbo);
    glGenTextures(1, &_styles);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    for (GLuint attribute = 0; attribute < 4; ++attribute)
        glEnableVertexAttribArray(attribute);
    SetFirstVertex(0);
    // The two triangles of every quad a call can hold, shared by every call of whole quads.
    std::vector<std::uint16_t> quads;
    quads.reserve(MaxCallVertices / 4 * 6);
    for (std::uint32_t v = 0; v < MaxCallVertices; v += 4) {
        const auto q = static_cast<std::uint16_t>(v);
        quads.insert(quads.end(), {q, static_cast<std::uint16_t>(q + 1), static_cast<std::uint16_t>(q + 2),
                                   static_cast<std::uint16_t>(q + 2), static_cast<std::uint16_t>(q + 3), q});
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _quadIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(std::uint16_t)),
                 quads.data(), GL_STATIC_DRAW);
    _boundIbo = _quadIbo;
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, _styles);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST); // integer texels are fetched
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    _initialized = true;
    return true;
}

void GlRenderer::Release() {
    for (unsigned name : render_detail::TakeQueuedTextureDeletes())
        glDeleteTextures(1, &name);
    render_detail::EndContext(_context);
    for (Program& p : _programs) {
        if (p.name) glDeleteProgram(p.name);
        p = Program{};
    }
    _programError.clear();
    if (_vao) glDeleteVertexArrays(1, &_vao);
    if (_vbo) glDeleteBuffers(1, &_vbo);
    if (_ibo) glDeleteBuffers(1, &_ibo);
    if (_quadIbo) glDeleteBuffers(1, &_quadIbo);
    if (_styles) glDeleteTextures(1, &_styles);
    _vao = _vbo = _ibo = _quadIbo = _styles = _boundIbo = 0;
    _vboCapacity = _iboCapacity = 0;
    _styleRows = 0;
    _initialized = false;
}

// --- Programs --------------------------------------------------------------------------------------

GlRenderer::Program* GlRenderer::ProgramFor(int slots, bool text, bool maskWrite, std::string* error) {
    Program& p = _programs[((slots - 1) * 2 + (text ? 1 : 0)) * 2 + (maskWrite ? 1 : 0)];
    if (p.name) return &p;
    if (p.failed) return nullptr;
    std::string why;
    p.name = Link(slots, text, maskWrite, &why);
    if (!p.name) {
        p.failed = true;
        if (error) *error = why;
        if (_programError.empty()) {
            _programError = why;
            Log::Error("GlRenderer: a shader variant failed to build: " + why);
        }
        return nullptr;
    }
    p.screenUniform = glGetUniformLocation(p.name, "uScreen");
    return &p;
}

// --- Textures --------------------------------------------------------------------------------------

void GlRenderer::Upload(Texture& texture) {
    Texture::GpuState& gpu = texture.Gpu();
    if (!gpu.name) {
        glGenTextures(1, &gpu.name);
        gpu.context = _context;
        gpu.allocated = false;
        gpu.filterChanged = true;
    }
    glBindTexture(GL_TEXTURE_2D, gpu.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Everything the first time (pixels let go of after an upload under an older context are made
    // again), else what changed: a region of the pixels held, or the patches written since.
    const bool whole = !gpu.allocated;
    if (whole) texture.RemakePixels();
    if (whole || gpu.dirtyX0 < gpu.dirtyX1) {
        const int bpp = texture.BytesPerPixel();
        if (texture.HasPixels()) {
            const int x0 = whole ? 0 : gpu.dirtyX0, y0 = whole ? 0 : gpu.dirtyY0;
            const int x1 = whole ? texture.Width() : gpu.dirtyX1, y1 = whole ? texture.Height() : gpu.dirtyY1;
            std::uint8_t* at = texture.Pixels() + (static_cast<std::size_t>(y0) * texture.Width() + x0) * bpp;
            SendRegion(texture, whole, x0, y0, x1 - x0, y1 - y0, at, texture.Width(),
                       texture.GetRemake() != nullptr);
        }
        for (Texture::Patch& patch : texture.Patches())
            SendRegion(texture, false, patch.x, patch.y, patch.width, patch.height, patch.pixels.data(),
                       patch.width, true);
        gpu.allocated = true;
        texture.DropPatches();
        texture.ReleasePixels();
        gpu.dirtyX0 = gpu.dirtyX1 = 0;
        gpu.mipmapsStale = true;
        if (_scratch.capacity() > (std::size_t(1) << 22)) std::vector<std::uint8_t>().swap(_scratch);
    }
    const bool trilinear = texture.Filter() == TextureFilter::Trilinear;
    if (trilinear && (gpu.mipmapsStale || gpu.filterChanged)) glGenerateMipmap(GL_TEXTURE_2D);
    gpu.mipmapsStale = false;
    if (gpu.filterChanged) {
        const GLint filter = texture.Filter() == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, trilinear ? GL_LINEAR_MIPMAP_LINEAR : filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gpu.filterChanged = false;
    }
}

// Sends w x h pixels (rows `rowPixels` apart) to (x, y) of the bound texture, or as its whole
// storage. Colour goes premultiplied: where the pixels lie when they are let go of after the
// upload (`dropped`: no second picture-sized buffer at the moment memory peaks), else through a
// scratch copy, so a texture that keeps its pixels keeps straight alpha.
void GlRenderer::SendRegion(const Texture& texture, bool whole, int x, int y, int w, int h,
                            std::uint8_t* pixels, int rowPixels, bool dropped) {
    const bool r8 = texture.Format() == TextureFormat::R8;
    if (!r8) {
        if (!dropped) _scratch.resize(static_cast<std::size_t>(w) * h * 4);
        const int toRow = dropped ? rowPixels : w;
        for (int row = 0; row < h; ++row) {
            const std::uint8_t* src = pixels + static_cast<std::size_t>(row) * rowPixels * 4;
            std::uint8_t* dst =
                (dropped ? pixels : _scratch.data()) + static_cast<std::size_t>(row) * toRow * 4;
            for (int i = 0; i < w; ++i, src += 4, dst += 4) {
                const unsigned a = src[3];
                dst[0] = static_cast<std::uint8_t>((src[0] * a + 127) / 255);
                dst[1] = static_cast<std::uint8_t>((src[1] * a + 127) / 255);
                dst[2] = static_cast<std::uint8_t>((src[2] * a + 127) / 255);
                dst[3] = static_cast<std::uint8_t>(a);
            }
        }
        if (!dropped) {
            pixels = _scratch.data();
            rowPixels = w;
        }
    }
    const GLenum format = r8 ? GL_RED : GL_RGBA;
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowPixels);
    if (whole)
        glTexImage2D(GL_TEXTURE_2D, 0, r8 ? GL_R8 : GL_RGBA8, w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
    else
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, format, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

// Gives the GL name to bind, uploading first if anything is out of date. A null texture stands for
// the white one, so a command lacking a picture or a glyph page still has something valid to
// sample.
unsigned GlRenderer::TextureName(Texture* texture) {
    Texture& t = texture ? *texture : *Texture::White();
    Texture::GpuState& gpu = t.Gpu();
    if (gpu.name && gpu.context != _context) {
        // The old name is dropped, not deleted: in the present context the same number may belong
        // to another texture.
        gpu.name = 0; // made under a context that is gone: upload again
        gpu.allocated = false;
    }
    if (!gpu.name || !gpu.allocated || gpu.dirtyX0 < gpu.dirtyX1 || gpu.filterChanged) Upload(t);
    return gpu.name;
}

// --- Drawing ---------------------------------------------------------------------------------------

// GL ES 3.0 has no base vertex for indexed draws: a call's vertices are found by moving where the
// attributes start.
void GlRenderer::SetFirstVertex(std::uint32_t first) {
    const GLsizei stride = sizeof(GpuVertex);
    const std::uintptr_t at = static_cast<std::uintptr_t>(first) * stride;
    auto offset = [&](std::size_t field) { return reinterpret_cast<void*>(at + field); };
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, offset(offsetof(GpuVertex, position)));
    glVertexAttribPointer(1, 2, GL_UNSIGNED_SHORT, GL_FALSE, stride, offset(offsetof(GpuVertex, u)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, offset(offsetof(GpuVertex, color)));
    glVertexAttribIPointer(3, 1, GL_UNSIGNED_INT, stride, offset(offsetof(GpuVertex, info)));
    static_assert(offsetof(GpuVertex, v) == offsetof(GpuVertex, u) + sizeof(std::uint16_t));
    _firstVertex = first;
}

// The text styles as rows of an RGBA32UI texture, bound to its own unit.
void GlRenderer::UploadStyles(const std::vector<TextStyle>& styles) {
    const int rows = static_cast<int>((styles.size() + StyleRow - 1) / StyleRow);
    glActiveTexture(GL_TEXTURE0 + StyleUnit);
    glBindTexture(GL_TEXTURE_2D, _styles);
    if (rows > _styleRows) {
        _styleRows = rows;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32UI, StyleRow, rows, 0, GL_RGBA_INTEGER, GL_UNSIGNED_INT,
                     nullptr);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    const int whole = static_cast<int>(styles.size() / StyleRow),
              rest = static_cast<int>(styles.size() % StyleRow);
    if (whole > 0)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, StyleRow, whole, GL_RGBA_INTEGER, GL_UNSIGNED_INT,
                        styles.data());
    if (rest > 0)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, whole, rest, 1, GL_RGBA_INTEGER, GL_UNSIGNED_INT,
                        styles.data() + static_cast<std::size_t>(whole) * StyleRow);
    glActiveTexture(GL_TEXTURE0);
}

void GlRenderer::Draw(const DrawList& list, int width, int height, Color clear) {
    for (unsigned name : render_detail::TakeQueuedTextureDeletes())
        glDeleteTextures(1, &name);
    _lastDrawCalls = 0;

    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xFF);
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (list.Commands().empty()) return;

    // Uploads first: binding a texture to upload it must not disturb a draw in progress.
    for (const DrawCommand& c : list.Commands())
        for (int slot = 0; slot < c.textureCount; ++slot)
            TextureName(c.textures[slot]);

    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); // premultiplied alpha throughout
    glBindVertexArray(_vao);
    const std::size_t vbytes = list.BatchedVertices().size() * sizeof(GpuVertex);
    const std::size_t ibytes = list.Indices().size() * sizeof(std::uint16_t);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    if (vbytes > _vboCapacity) {
        _vboCapacity = vbytes * 3 / 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vboCapacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), list.BatchedVertices().data());
    if (ibytes > 0) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
        _boundIbo = _ibo;
        if (ibytes > _iboCapacity) {
            _iboCapacity = ibytes * 3 / 2;
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(_iboCapacity), nullptr,
                         GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), list.Indices().data());
    }
    if (std::any_of(list.Commands().begin(), list.Commands().end(),
                    [](const DrawCommand& c) { return c.text; }))
        UploadStyles(list.TextStyles());

    const float sx = 2.0f / float(width), sy = 2.0f / float(height);
    Program* program = nullptr;
    unsigned bound[TextureSlots] = {}; // per texture unit
    bool scissored = false;
    Rect scissor;
    for (const DrawCommand& c : list.Commands()) {
        if (c.scissored != scissored || (c.scissored && c.scissor != scissor)) {
            if (c.scissored) {
                // The pixels whose centres lie inside the box, as a stencil rectangle would cover.
                const int x0 = int(std::ceil(c.scissor.x - 0.5f)), y0 = int(std::ceil(c.scissor.y - 0.5f));
                const int x1 = int(std::ceil(c.scissor.x + c.scissor.width - 0.5f));
                const int y1 = int(std::ceil(c.scissor.y + c.scissor.height - 0.5f));
                glEnable(GL_SCISSOR_TEST);
                glScissor(x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            scissored = c.scissored;
            scissor = c.scissor;
        }
        const bool maskWrite = c.stencil != StencilMode::Test;
        Program* wanted = ProgramFor(std::max<int>(c.textureCount, 1), c.text, maskWrite, nullptr);
        if (!wanted) continue; // logged once when it failed to build
        if (wanted != program) {
            program = wanted;
            glUseProgram(program->name);
            if (program->screenWidth != sx || program->screenHeight != sy) {
                glUniform2f(program->screenUniform, sx, sy);
                program->screenWidth = sx;
                program->screenHeight = sy;
            }
        }
        if (c.stencilLevel == 0 && !maskWrite) {
            glDisable(GL_STENCIL_TEST);
        } else {
            glEnable(GL_STENCIL_TEST);
            switch (c.stencil) {
            case StencilMode::Test:
                glStencilFunc(GL_EQUAL, c.stencilLevel, 0xFF);
                glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
                break;
            case StencilMode::Push:
                glStencilFunc(GL_EQUAL, c.stencilLevel - 1, 0xFF);
                glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
                break;
            case StencilMode::Pop:
                glStencilFunc(GL_EQUAL, c.stencilLevel, 0xFF);
                glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
                break;
            }
        }
        const GLboolean write = c.colorWrite && c.stencil != StencilMode::Pop ? GL_TRUE : GL_FALSE;
        glColorMask(write, write, write, write);
        for (int unit = 0; unit < c.textureCount; ++unit) {
            const unsigned name = TextureName(c.textures[unit]);
            if (name == bound[unit]) continue;
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, name);
            bound[unit] = name;
        }
        if (c.firstVertex != _firstVertex) SetFirstVertex(c.firstVertex);
        const unsigned ibo = c.quads ? _quadIbo : _ibo;
        if (ibo != _boundIbo) {
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
            _boundIbo = ibo;
        }
        const std::uint32_t count = c.quads ? c.vertexCount / 4 * 6 : c.indexCount;
        const std::uint32_t first = c.quads ? 0 : c.firstIndex;
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_SHORT,
                       reinterpret_cast<void*>(static_cast<std::uintptr_t>(first) * sizeof(std::uint16_t)));
        ++_lastDrawCalls;
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glActiveTexture(GL_TEXTURE0); // uploads bind on the active unit
    glBindVertexArray(0);
}

// Blocks until the GPU has completed all the work issued so far.
void GlRenderer::Finish() const {
    glFinish();
}

// Reads from the framebuffer bound for reading. For a double-buffered window, call it after Draw
// and before the swap, since the back buffer's content is undefined afterwards.
std::vector<std::uint8_t> GlRenderer::ReadPixels(int width, int height) const {
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL reads bottom-up; pictures go top-down. The screen is opaque whatever the blending left in alpha.
    std::vector<std::uint8_t> out(rows.size());
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    // With a height of 3, output row 0 comes from GL row 2, row 1 from row 1 and row 2 from row 0.
    for (int y = 0; y < height; ++y)
        std::memcpy(out.data() + y * stride, rows.data() + (height - 1 - y) * stride, stride);
    for (std::size_t i = 3; i < out.size(); i += 4)
        out[i] = 255;
    return out;
}

// --- PNG -------------------------------------------------------------------------------------------

namespace {

// An SDL stream that collects what is written into a string, so that the file itself is written
// by code that checks every step: SDL_image does not report a write that fails part way
// (a full disk wrote nothing and answered success).
SDL_RWops* StringStream(std::string& out) {
    // The stream keeps a pointer to the caller's string, which must outlive it. Size and seek
    // answer -1 and read answers 0, so it can only be written from front to back.
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->hidden.unknown.data1 = &out;
    rw->size = [](SDL_RWops*) -> Sint64 { return -1; };
    rw->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(self->hidden.unknown.data1)
            ->append(static_cast<const char*>(data), size * count);
        // SDL expects the number of items here, not of bytes.
        return count;
    };
    rw->close = [](SDL_RWops* self) -> int {
        SDL_FreeRW(self);
        return 0;
    };
    return rw;
}

} // namespace

// Encodes the whole picture in memory before opening the file, so a failed encoding leaves an
// existing file untouched. Rows go top-down, as ReadPixels returns them.
bool WritePng(const std::string& file, const std::vector<std::uint8_t>& rgba, int width, int height,
              std::string* error) {
    if (rgba.size() < static_cast<std::size_t>(width) * height * 4) {
        if (error) *error = "not enough pixels";
        return false;
    }
    // The surface borrows the pixels without copying, so rgba must outlive it; saving only reads
    // them, which is why the const_cast is acceptable. ABGR8888 names the channels from the
    // highest bits down, which on a little-endian machine is R, G, B, A in memory.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(rgba.data()), width, height, 32, width * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!surface) {
        if (error) *error = SDL_GetError();
        return false;
    }
    std::string png;
    SDL_RWops* stream = StringStream(png);
    // The final 1 makes SDL_image close the stream, and the close callback frees it, so it must
    // not be touched afterwards.
    int rc = stream ? IMG_SavePNG_RW(surface, stream, 1) : -1;
    SDL_FreeSurface(surface);
    if (rc != 0) {
        if (error) *error = IMG_GetError();
        return false;
    }
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) {
        if (error) *error = "cannot open \"" + file + "\": " + std::strerror(errno);
        return false;
    }
    bool written = std::fwrite(png.data(), 1, png.size(), out) == png.size();
    // Buffered data may reach the disk only at the flush or the close, so a full disk can show up
    // in either. Each call stands left of the && so that it runs even after an earlier failure;
    // the file is thus closed in every case.
    written = std::fflush(out) == 0 && written;
    // Saved now because fclose may overwrite errno.
    int savedErrno = errno;
    written = std::fclose(out) == 0 && written;
    if (!written) {
        if (error)
            *error = "cannot write \"" + file + "\": " + std::strerror(savedErrno ? savedErrno : errno);
        return false;
    }
    return true;
}

} // namespace engine
