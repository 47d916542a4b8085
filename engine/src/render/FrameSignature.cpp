/*
 * Keeps a copy of one frame's batched draw list, its screen size and its textures' versions, and
 * tells whether a later list equals it in all of these. Matches answers false while _valid is
 * unset; Record sets it.
 */
#include "engine/render/FrameSignature.h"

#include "engine/render/Texture.h"

#include <algorithm>

namespace engine {

namespace {

// A null texture counts as version 0, so it needs no special case in either walk.
std::uint64_t VersionOf(const Texture* texture) {
    return texture ? texture->Version() : 0;
}

} // namespace

bool FrameSignature::Matches(const DrawList& list, int width, int height) const {
    if (!_valid || width != _width || height != _height) return false;
    const auto& commands = list.Commands();
    if (commands.size() != _commands.size() || list.Indices() != _indices || list.TextStyles() != _styles ||
        list.BatchedVertices().size() != _vertices.size())
        return false;
    // Runs on across commands in the order Record fills _versions: calls with 2 and 1 textures use
    // entries 0, 1 and 2.
    std::size_t version = 0;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (commands[i] != _commands[i]) return false;
        for (std::size_t slot = 0; slot < commands[i].textureCount; ++slot)
            if (VersionOf(commands[i].textures[slot]) != _versions[version++]) return false;
    }
    // The sizes were found equal above, so this cannot read past the list's vertices.
    return std::equal(_vertices.begin(), _vertices.end(), list.BatchedVertices().begin());
}

void FrameSignature::Record(const DrawList& list, int width, int height) {
    _valid = true;
    _width = width;
    _height = height;
    _vertices.assign(list.BatchedVertices().begin(), list.BatchedVertices().end());
    _indices.assign(list.Indices().begin(), list.Indices().end());
    _styles.assign(list.TextStyles().begin(), list.TextStyles().end());
    _commands.assign(list.Commands().begin(), list.Commands().end());
    _versions.clear();
    for (const DrawCommand& command : _commands)
        for (std::size_t slot = 0; slot < command.textureCount; ++slot)
            _versions.push_back(VersionOf(command.textures[slot]));
}

} // namespace engine
