#pragma once
// SkeletonData: one skeleton file, parsed and validated — bones, slots in draw order, the pictures
// they show and the named animations. It is shared read-only by every skeleton that plays it.
// The file format is described in resources/Trelix/Spine/README.md.
//
// Sections: value types · timelines and animations · the data asset · parsing

#include "engine/assets/Resources.h"
#include "engine/math/Math.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// --- Value types -----------------------------------------------------------------------------------

struct SkeletonBoneData {
    std::string name;
    int parent{-1}; // index of an earlier bone; -1 for the root
    Vec2 position{};
    float rotation{0}; // degrees, counter-clockwise
    Vec2 scale{1, 1};
};

// A picture drawn as one quad in its slot's bone space.
struct SkeletonAttachmentData {
    std::string name;
    int page{-1};                  // index into SkeletonData::Pages()
    std::array<Vec2, 4> corners{}; // in bone space: lower-left, upper-left, upper-right, lower-right
    std::array<Vec2, 4> uvs{};     // matching corners; v = 0 is the top row of the picture
};

struct SkeletonSlotData {
    std::string name;
    int bone{0};
    int attachment{-1}; // -1: shows nothing
    Color color{};
};

// A picture file the attachments cut from: the atlas or a whole image.
struct SkeletonPage {
    std::string path; // resource path without extension
    int width{0};     // pixels
    int height{0};
};

// --- Timelines and animations ----------------------------------------------------------------------

enum class SkeletonCurve { Linear, Stepped };

template <typename V> struct SkeletonKey {
    float time{0};
    V value{};
    SkeletonCurve curve{SkeletonCurve::Linear}; // how the value goes on to the next key
};

struct SkeletonBoneTimeline {
    int bone{0};
    std::vector<SkeletonKey<float>> rotate;   // degrees added to the setup rotation
    std::vector<SkeletonKey<Vec2>> translate; // added to the setup position
    std::vector<SkeletonKey<Vec2>> scale;     // multiplies the setup scale
};

struct SkeletonSlotTimeline {
    int slot{0};
    std::vector<SkeletonKey<Color>> color;    // replaces the setup colour
    std::vector<SkeletonKey<int>> attachment; // attachment index or -1; always stepped
};

struct SkeletonAnimation {
    std::string name;
    float duration{0};
    std::vector<SkeletonBoneTimeline> bones;
    std::vector<SkeletonSlotTimeline> slots;
};

// --- The data asset --------------------------------------------------------------------------------

// Loaded by Resources::Load<SkeletonData>(path) from "<path>.json" (see RegisterLoader).
class SkeletonData : public Asset {
public:
    ~SkeletonData() override;

    const std::string& SkeletonName() const { return _name; }
    const std::vector<SkeletonBoneData>& Bones() const { return _bones; }
    const std::vector<SkeletonSlotData>& Slots() const { return _slots; }
    const std::vector<SkeletonAttachmentData>& Attachments() const { return _attachments; }
    const std::vector<SkeletonAnimation>& Animations() const { return _animations; }
    const std::vector<SkeletonPage>& Pages() const { return _pages; }

    // Index, or -1 when there is none of that name.
    int FindBone(std::string_view name) const;
    int FindSlot(std::string_view name) const;
    int FindAttachment(std::string_view name) const;
    const SkeletonAnimation* FindAnimation(std::string_view name) const;

    // --- Parsing ---------------------------------------------------------------------------------
    // The pixel size of a picture by resource path, or nullopt when it does not exist. The loader
    // reads it from the file's header; tests hand in a table.
    using PictureSize = std::function<std::optional<std::pair<int, int>>(const std::string& path)>;

    struct ParseResult {
        std::shared_ptr<SkeletonData> data; // null when the file is not valid
        std::string error;                  // "<file>: <item>: <what is wrong>"
    };
    // Validates everything before it is used: a reference to a missing bone, slot, attachment or
    // picture, a parent that does not come first, unsorted keys, a malformed colour or number is an
    // error naming the file and the item. `file` only names the source in messages.
    static ParseResult Parse(std::string_view json, std::string_view file, const PictureSize& pictureSize);

    // The resource loader: reads the file, sizes its pictures through Resources, logs the error
    // and returns null for an invalid file.
    static std::shared_ptr<Asset> LoadFile(const std::string& file);
    // Registers the ".json" loader for SkeletonData with Resources; FrameLoop::Startup does, and it
    // is harmless to call again.
    static void RegisterLoader();

private:
    friend class SkeletonParser;

    std::string _name;
    std::vector<SkeletonBoneData> _bones;
    std::vector<SkeletonSlotData> _slots;
    std::vector<SkeletonAttachmentData> _attachments;
    std::vector<SkeletonAnimation> _animations;
    std::vector<SkeletonPage> _pages;
};

} // namespace engine
