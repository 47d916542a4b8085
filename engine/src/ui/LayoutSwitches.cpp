/*
 * Loads the settings of the layout components from scene data. Each Deserialize reads its own
 * fields by name, and the group classes first call LayoutGroup's version for the padding they
 * share. Nothing here computes a layout.
 */
#include "engine/ui/LayoutSwitches.h"

#include "engine/scene/SerializedFields.h"

#include <vector>

namespace engine {

void LayoutGroup::Deserialize(SerializedFields& f) {
    std::vector<float> p;
    // Padding is applied only as a complete set of four numbers. A list of three, say, reports a
    // failure and leaves the earlier padding in place.
    if (f.Read("padding", p)) {
        if (p.size() == 4)
            _padding = {p[0], p[1], p[2], p[3]};
        else
            f.Fail("padding", "expected [left, right, top, bottom]");
    }
}

void HorizontalOrVerticalLayoutGroup::Deserialize(SerializedFields& f) {
    LayoutGroup::Deserialize(f);
    f.Read("spacing", _spacing);
    f.Read("childControlWidth", _childControlWidth);
    f.Read("childControlHeight", _childControlHeight);
    f.Read("childForceExpandWidth", _childForceExpandWidth);
    f.Read("childForceExpandHeight", _childForceExpandHeight);
}

void GridLayoutGroup::Deserialize(SerializedFields& f) {
    LayoutGroup::Deserialize(f);
    f.Read("cellSize", _cellSize);
    f.Read("spacing", _spacing);
    f.Read("constraintCount", _constraintCount);
}

void ContentSizeFitter::Deserialize(SerializedFields& f) {
    // One table serves both axes, so they accept the same names. The pairs spell out their type
    // because auto cannot deduce it from bare braces.
    auto names = {std::pair<std::string_view, FitMode>{"Unconstrained", FitMode::Unconstrained},
                  std::pair<std::string_view, FitMode>{"MinSize", FitMode::MinSize},
                  std::pair<std::string_view, FitMode>{"PreferredSize", FitMode::PreferredSize}};
    f.ReadEnum("horizontalFit", _horizontalFit, names);
    f.ReadEnum("verticalFit", _verticalFit, names);
}

void LayoutElement::Deserialize(SerializedFields& f) {
    f.Read("ignoreLayout", _ignoreLayout);
    f.Read("minWidth", _minWidth);
    f.Read("minHeight", _minHeight);
    f.Read("preferredWidth", _preferredWidth);
    f.Read("preferredHeight", _preferredHeight);
}

} // namespace engine
