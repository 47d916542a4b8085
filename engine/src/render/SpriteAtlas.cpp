#include "engine/render/SpriteAtlas.h"

#include "engine/core/StaticReset.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace engine {

namespace {

int RoundUp(int value, int step) {
    return (value + step - 1) / step * step;
}

bool Opaque(const Texture& picture) {
    const std::uint8_t* pixels = picture.Pixels();
    const std::size_t count = static_cast<std::size_t>(picture.Width()) * picture.Height();
    for (std::size_t i = 0; i < count; ++i)
        if (pixels[i * 4 + 3] != 255) return false;
    return true;
}

// Every pixel of the slot takes the picture's pixel nearest to it: the picture in the middle, its
// edge rows and columns repeated out to the slot's edges.
void CopyWithBorder(const Texture& picture, Texture& page, int x, int y, int border) {
    const int w = picture.Width(), h = picture.Height();
    const int slotWidth = RoundUp(w, std::max(border, 1)) + 2 * border;
    const int slotHeight = RoundUp(h, std::max(border, 1)) + 2 * border;
    const std::size_t rowBytes = static_cast<std::size_t>(w) * 4;
    const Texture::Region out = page.Write(x, y, slotWidth, slotHeight);
    for (int sy = 0; sy < slotHeight; ++sy) {
        const std::uint8_t* row =
            picture.Pixels() + static_cast<std::size_t>(std::clamp(sy - border, 0, h - 1)) * rowBytes;
        std::uint8_t* to = out.pixels + static_cast<std::size_t>(sy) * out.stride;
        for (int sx = 0; sx < border; ++sx)
            std::memcpy(to + sx * 4, row, 4);
        std::memcpy(to + border * 4, row, rowBytes);
        for (int sx = border + w; sx < slotWidth; ++sx)
            std::memcpy(to + sx * 4, row + rowBytes - 4, 4);
    }
}

// The picture's pixels: its own, or made again when it has let go of them.
std::shared_ptr<const Texture> Readable(const std::shared_ptr<Texture>& picture) {
    if (picture->HasPixels()) return picture;
    return picture->RemadeCopy();
}

} // namespace

SpriteAtlas::SpriteAtlas(Settings settings) : _settings(settings) {
    const int step = std::max(_settings.border, 1);
    _settings.pageSize = std::max(RoundUp(_settings.pageSize, step), step);
}

SpriteAtlas& SpriteAtlas::Shared() {
    static SpriteAtlas atlas;
    // Each test starts with no pages; the sprites of an earlier one keep theirs.
    static StaticReset reset([] { atlas = SpriteAtlas(); });
    return atlas;
}

std::shared_ptr<Sprite> SpriteAtlas::Add(const std::shared_ptr<Texture>& picture, std::string name,
                                         float pixelsPerUnit) {
    if (!picture) return nullptr;
    const int w = picture->Width(), h = picture->Height(), border = _settings.border;
    const int size = _settings.pageSize, step = std::max(border, 1);
    const int slotWidth = RoundUp(w, step) + 2 * border, slotHeight = RoundUp(h, step) + 2 * border;
    if (picture->Format() != TextureFormat::Rgba8 || std::max(w, h) > _settings.maxSide || slotWidth > size ||
        slotHeight > size)
        return Sprite::Create(picture, pixelsPerUnit, std::move(name));

    const auto pixels = Readable(picture);
    if (!pixels) return nullptr;
    std::erase_if(_pages, [](const Page& p) { return p.texture.expired(); });
    // Only the newest page takes pictures: those loaded together (one screen's) are the ones drawn
    // together, and a later screen's small pictures filling the gaps of an earlier page would split
    // its draw calls between the two pages.
    Slot slot{};
    std::shared_ptr<Texture> page;
    if (!_pages.empty() && Place(_pages.back(), slotWidth, slotHeight, slot))
        page = _pages.back().texture.lock();
    if (!page) {
        page = NewPage();
        Place(_pages.back(), slotWidth, slotHeight, slot);
    }
    // A picture without a remake is kept as its own source: only what was made in code (small).
    Texture::Remake source = picture->GetRemake();
    if (!source)
        source = [kept = pixels](Texture& into) {
            std::memcpy(into.Pixels(), kept->Pixels(),
                        static_cast<std::size_t>(kept->Width()) * kept->Height() * 4);
            return true;
        };
    _pages.back().placed->push_back({slot, w, h, std::move(source)});
    CopyWithBorder(*pixels, *page, slot.x, slot.y, border);
    // Sprite rects count rows from the bottom; slots count them from the top.
    const Rect rect{float(slot.x + border), float(size - slot.y - border - h), float(w), float(h)};
    auto sprite =
        std::make_shared<Sprite>(std::move(page), rect, Vec2{0.5f, 0.5f}, pixelsPerUnit, std::move(name));
    sprite->SetOpaque(Opaque(*pixels));
    return sprite;
}

std::shared_ptr<Texture> SpriteAtlas::NewPage() {
    const int size = _settings.pageSize, border = _settings.border;
    auto page = std::make_shared<Texture>("SpriteAtlas" + std::to_string(++_pagesMade), size, size);
    page->SetFilter(TextureFilter::Trilinear);
    auto placed = std::make_shared<std::vector<Placed>>();
    page->SetRemake([placed, border](Texture& into) {
        bool whole = true;
        for (const Placed& p : *placed) {
            Texture picture("", p.width, p.height);
            if (p.picture(picture))
                CopyWithBorder(picture, into, p.slot.x, p.slot.y, border);
            else
                whole = false;
        }
        return whole;
    });
    _pages.push_back({page, {{0, 0, size}}, std::move(placed)});
    return page;
}

std::vector<std::shared_ptr<Texture>> SpriteAtlas::Pages() const {
    std::vector<std::shared_ptr<Texture>> pages;
    for (const Page& p : _pages)
        if (auto texture = p.texture.lock()) pages.push_back(std::move(texture));
    return pages;
}

// Bottom-left skyline packing: the slot goes where its top edge ends highest up the page (lowest
// row), leftmost on a tie; pictures of mixed heights waste less than on fixed shelves.
bool SpriteAtlas::Place(Page& page, int width, int height, Slot& slot) {
    auto& sky = page.skyline;
    const int size = _settings.pageSize;
    std::size_t best = sky.size();
    int bestBottom = INT_MAX, bestY = 0;
    for (std::size_t i = 0; i < sky.size() && sky[i].x + width <= size; ++i) {
        int y = 0;
        for (std::size_t j = i; j < sky.size() && sky[j].x < sky[i].x + width; ++j)
            y = std::max(y, sky[j].y);
        if (y + height <= size && y + height < bestBottom) {
            best = i;
            bestBottom = y + height;
            bestY = y;
        }
    }
    if (best == sky.size()) return false;
    slot = {sky[best].x, bestY};

    // The new segment replaces the ones under it; the last of those may stick out to the right.
    const int right = slot.x + width;
    std::size_t end = best;
    while (end < sky.size() && sky[end].x < right) {
        const int segmentRight = sky[end].x + sky[end].width;
        if (segmentRight > right) {
            sky[end] = {right, sky[end].y, segmentRight - right};
            break;
        }
        ++end;
    }
    sky.erase(sky.begin() + static_cast<std::ptrdiff_t>(best),
              sky.begin() + static_cast<std::ptrdiff_t>(end));
    sky.insert(sky.begin() + static_cast<std::ptrdiff_t>(best), Segment{slot.x, bestBottom, width});
    for (std::size_t k = 0; k + 1 < sky.size();) {
        if (sky[k].y == sky[k + 1].y) {
            sky[k].width += sky[k + 1].width;
            sky.erase(sky.begin() + static_cast<std::ptrdiff_t>(k + 1));
        } else {
            ++k;
        }
    }
    return true;
}

} // namespace engine
