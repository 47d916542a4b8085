#pragma once
// Small builders for UI tests: canvases and coloured rectangles placed in screen pixels.

#include "engine/core/Node.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

namespace uitest {

// A root canvas at scale 1 over the harness's 750 x 1334 screen.
inline engine::Canvas* MakeCanvas(const char* name, int order = 0, bool hitTester = true) {
    engine::Node* node = engine::Node::Create(name);
    auto* canvas = node->AddComponent<engine::Canvas>();
    canvas->SetSortingOrder(order);
    if (hitTester) node->AddComponent<engine::GraphicRaycaster>();
    canvas->UpdateRoot();
    return canvas;
}

// A node under `parent` whose rectangle covers [x, x + w] x [y, y + h] of its parent's rectangle,
// measured from the parent's lower-left corner.
inline engine::Node* MakeRect(const char* name, engine::Node* parent, float x, float y, float w, float h) {
    engine::Node* node = engine::Node::Create(name, parent);
    node->SetAnchors({0, 0}, {0, 0});
    node->SetPivot({0, 0});
    node->SetSizeDelta({w, h});
    node->SetAnchoredPosition({x, y});
    return node;
}

inline engine::Image* MakeImage(const char* name, engine::Node* parent, float x, float y, float w, float h,
                                engine::Color color = engine::Color::White()) {
    auto* image = MakeRect(name, parent, x, y, w, h)->AddComponent<engine::Image>();
    image->SetColor(color);
    return image;
}

} // namespace uitest
