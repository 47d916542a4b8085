/*
 * Binds the UI component types to the names under which the component registry knows them.
 */
#include "engine/ui/UiComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Effects.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutSwitches.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace engine {

// Each name is a string independent of the C++ type name, so renaming a class need not change it,
// while changing a string affects whatever refers to the component by that name. A new UI
// component needs its own line here to be known by name.
void RegisterUiComponents() {
    RegisterComponent<Canvas>("Canvas");
    RegisterComponent<CanvasScaler>("CanvasScaler");
    // Two names lead to the same GraphicRaycaster type, so both must be kept for data that uses
    // either one.
    RegisterComponent<GraphicRaycaster>("PointerHitTester");
    RegisterComponent<GraphicRaycaster>("GraphicRaycaster"); // the name dumps and messages use
    RegisterComponent<Image>("Image");
    RegisterComponent<Text>("Text");
    RegisterComponent<Button>("Button");
    RegisterComponent<CanvasGroup>("CanvasGroup");
    RegisterComponent<Mask>("Mask");
    RegisterComponent<Outline>("Outline");
    RegisterComponent<Shadow>("Shadow");
    RegisterComponent<ScrollRect>("ScrollRect");
    RegisterComponent<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    RegisterComponent<VerticalLayoutGroup>("VerticalLayoutGroup");
    RegisterComponent<GridLayoutGroup>("GridLayoutGroup");
    RegisterComponent<ContentSizeFitter>("ContentSizeFitter");
    RegisterComponent<LayoutElement>("LayoutElement");
    RegisterComponent<EventSystem>("EventSystem");
    RegisterComponent<StandaloneInputModule>("StandaloneInputModule");
}

} // namespace engine
