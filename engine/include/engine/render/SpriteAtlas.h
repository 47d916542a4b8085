#pragma once
// SpriteAtlas: copies pictures into shared RGBA pages and hands out sprites that point into them,
// so that pictures drawn one after another use one texture and batch into one draw call. Pictures
// loaded as sprites through Resources go through the shared atlas.
//
// Each picture sits in a slot with a border that repeats its edge pixels, so a bilinear or
// mipmapped sample at the picture's edge reads the picture's own colour: no neighbour bleeds in
// and an opaque edge gets no half-transparent seam. Slots start and end on multiples of the
// border, so the first mip levels (up to the one whose texel is the border's width) never mix two
// pictures. A picture with a side over the limit (a full-screen background) keeps its own texture.
//
// Only the newest page takes pictures; one that does not fit opens the next page.
//
// The atlas holds its pages weakly: the sprites that use a page keep it alive, and a page nobody
// uses any more is freed with its last sprite. A page remembers how to make each of its pictures
// again (the picture's own remake, or the picture itself when it has none), so it lets go of its
// pixels once they are on the GPU and is put together again for a new GL context.

#include "engine/render/Texture.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class SpriteAtlas {
public:
    struct Settings {
        int pageSize{2048};
        int maxSide{1024}; // a picture with a longer side keeps its own texture
        int border{8};     // pixels of repeated edge around each picture
    };

    SpriteAtlas() : SpriteAtlas(Settings{}) {}
    explicit SpriteAtlas(Settings settings);

    // The atlas the Sprite loader packs into.
    static SpriteAtlas& Shared();

    // A sprite (pivot at the centre) of the picture, an RGBA8 texture with straight alpha: a copy in
    // a page, or the picture itself when it is too large for a slot (or of another format). A
    // copied picture is kept only when it has no remake (its page needs it to be made again).
    std::shared_ptr<Sprite> Add(const std::shared_ptr<Texture>& picture, std::string name,
                                float pixelsPerUnit = 100);

    // The pages still alive, oldest first.
    std::vector<std::shared_ptr<Texture>> Pages() const;

private:
    // The skyline of a page: the lowest free row (counted from the top) over each run of columns.
    struct Segment {
        int x, y, width;
    };
    struct Slot {
        int x, y;
    };
    // A picture of a page: where it lies and how to make its pixels again.
    struct Placed {
        Slot slot;
        int width, height;
        Texture::Remake picture;
    };
    struct Page {
        std::weak_ptr<Texture> texture;
        std::vector<Segment> skyline;
        std::shared_ptr<std::vector<Placed>> placed; // shared with the page's remake
    };

    bool Place(Page& page, int width, int height, Slot& slot);
    std::shared_ptr<Texture> NewPage();

    Settings _settings;
    std::vector<Page> _pages;
    int _pagesMade{0};
};

} // namespace engine
