#pragma once
// TrelixBackgroundCover: keeps a full-screen picture covering its parent (the screen) with the
// picture's own shape. The node is centred on its parent and as large as the larger of the two
// ratios needs, so on a screen of another shape than the picture the overflow reaches past the
// screen's edges, the same amount on either side, instead of the picture being stretched. It
// follows the screen's size and the picture every frame (a resized window, another background).

#include "engine/core/Component.h"

namespace engine {
class Image;
}

namespace TrelixPort {

class TrelixBackgroundCover : public engine::Component {
public:
    // Covers the screen with the image's picture from now on (once per node); nothing for null.
    static void Apply(engine::Image* image);
    void Fit();

protected:
    void LateUpdate() override { Fit(); }
};

} // namespace TrelixPort
