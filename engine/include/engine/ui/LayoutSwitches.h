#pragma once
// Automatic layout groups and size fitters as scene data carries them. The game positions the
// children of such nodes itself and switches these off (TopContent and the like), so here they are
// switches with their settings and no layout of their own: enabling one moves nothing.

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

class LayoutGroup : public Component {
public:
    struct Padding {
        float left{0}, right{0}, top{0}, bottom{0};
    };
    void Deserialize(SerializedFields& fields) override;

protected:
    Padding _padding;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    void Deserialize(SerializedFields& fields) override;

private:
    float _spacing{0};
    bool _childControlWidth{true};
    bool _childControlHeight{true};
    bool _childForceExpandWidth{true};
    bool _childForceExpandHeight{true};
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {};
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {};

class GridLayoutGroup : public LayoutGroup {
public:
    Vec2 CellSize() const { return _cellSize; }
    void Deserialize(SerializedFields& fields) override;

private:
    Vec2 _cellSize{100, 100};
    Vec2 _spacing{};
    int _constraintCount{2};
};

enum class FitMode { Unconstrained, MinSize, PreferredSize };

class ContentSizeFitter : public Component {
public:
    void Deserialize(SerializedFields& fields) override;

private:
    FitMode _horizontalFit{FitMode::Unconstrained};
    FitMode _verticalFit{FitMode::Unconstrained};
};

class LayoutElement : public Component {
public:
    void Deserialize(SerializedFields& fields) override;

private:
    bool _ignoreLayout{false};
    float _minWidth{-1}, _minHeight{-1}, _preferredWidth{-1}, _preferredHeight{-1};
};

} // namespace engine
