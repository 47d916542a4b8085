#include "engine/render/FrameSignature.h"

#include "engine/render/Texture.h"

#include <algorithm>

namespace engine {

namespace {

// Field by field: a vertex has padding bytes that a byte comparison would read.
bool SameVertex(const UIVertex& a, const UIVertex& b) {
    return a.position.x == b.position.x && a.position.y == b.position.y && a.uv.x == b.uv.x &&
           a.uv.y == b.uv.y && a.color == b.color && a.outlineColor == b.outlineColor &&
           a.dilate == b.dilate && a.outlineWidth == b.outlineWidth && a.material == b.material &&
           a.slot == b.slot;
}

bool SameRect(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

bool SameCommand(const DrawCommand& a, const DrawCommand& b) {
    return a.textures == b.textures && a.textureCount == b.textureCount && a.stencil == b.stencil &&
           a.colorWrite == b.colorWrite && a.stencilLevel == b.stencilLevel && a.scissored == b.scissored &&
           (!a.scissored || SameRect(a.scissor, b.scissor)) && a.firstIndex == b.firstIndex &&
           a.indexCount == b.indexCount;
}

std::uint64_t VersionOf(const Texture* texture) {
    return texture ? texture->Version() : 0;
}

} // namespace

bool FrameSignature::Matches(const DrawList& list, int width, int height) const {
    if (!_valid || width != _width || height != _height) return false;
    const auto& commands = list.Commands();
    if (commands.size() != _commands.size() || list.Indices() != _indices ||
        list.Vertices().size() != _vertices.size())
        return false;
    std::size_t version = 0;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (!SameCommand(commands[i], _commands[i])) return false;
        for (std::size_t slot = 0; slot < commands[i].textureCount; ++slot)
            if (VersionOf(commands[i].textures[slot]) != _versions[version++]) return false;
    }
    return std::equal(_vertices.begin(), _vertices.end(), list.Vertices().begin(), SameVertex);
}

void FrameSignature::Record(const DrawList& list, int width, int height) {
    _valid = true;
    _width = width;
    _height = height;
    _vertices.assign(list.Vertices().begin(), list.Vertices().end());
    _indices.assign(list.Indices().begin(), list.Indices().end());
    _commands.assign(list.Commands().begin(), list.Commands().end());
    _versions.clear();
    for (const DrawCommand& command : _commands)
        for (std::size_t slot = 0; slot < command.textureCount; ++slot)
            _versions.push_back(VersionOf(command.textures[slot]));
}

} // namespace engine
