#pragma once
// Mesh effects on the graphic of the same node. Shadow draws the shape again underneath, offset
// and in the effect colour. Outline draws four offset copies around an image; on a text it draws
// a distance-field outline of that width instead (cleaner, and no extra triangles).

#include "engine/core/Component.h"
#include "engine/ui/Graphic.h"

#include <memory>

namespace engine {

class Shadow : public Component, public IMeshModifier {
public:
    void SetEffectColor(Color color);
    // In the node's local units; (1, -1) is one unit right and down.
    void SetEffectDistance(Vec2 distance);

    void ModifyMesh(Mesh& mesh, const Graphic& graphic) override;
    void Deserialize(SerializedFields& fields) override;
    std::unique_ptr<Component> Clone() const override;

protected:
    // This effect's colour, distance and alpha rule on a copy (Clone).
    template <class Effect> std::unique_ptr<Component> CloneAs() const {
        auto copy = std::make_unique<Effect>();
        copy->_effectColor = _effectColor;
        copy->_effectDistance = _effectDistance;
        copy->_useGraphicAlpha = _useGraphicAlpha;
        return copy;
    }
    void OnEnable() override { MarkGraphicDirty(); }
    void OnDisable() override { MarkGraphicDirty(); }
    void MarkGraphicDirty();
    Color32 EffectVertexColor(Color32 vertex) const;

    Color _effectColor{0, 0, 0, 0.5f};
    Vec2 _effectDistance{1, -1};
    bool _useGraphicAlpha{true};
};

class Outline : public Shadow {
public:
    void ModifyMesh(Mesh& mesh, const Graphic& graphic) override;
    std::unique_ptr<Component> Clone() const override { return CloneAs<Outline>(); }
};

} // namespace engine
