// SkeletonData: lookups, the validating parser and the resource loader.
//
// Sections: lookups · parser (errors, values, bones, slots, attachments, animations)
// The resource loader is in SkeletonLoader.cpp.

#include "engine/skeleton/SkeletonData.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <nlohmann/json.hpp>

namespace engine {

using nlohmann::json;

// === Lookups ========================================================================================

namespace {
// Turns skeleton JSON into a SkeletonData whose cross-references are plain indices.
// SkeletonData::Parse parses the text and hands the tree to a SkeletonParser, which fills the
// lists section by section and resolves names through the same Find methods that users call later.
// Each section may refer only to what was read before it, so the order in Run matters. A fault is
// thrown as a ParseError and becomes the error text of the result, without data. The code that
// poses and draws relies on the checks made here and indexes without testing again.
template <typename T> int IndexByName(const std::vector<T>& items, std::string_view name) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].name == name) return static_cast<int>(i);
    return -1;
}
} // namespace

int SkeletonData::FindBone(std::string_view name) const {
    return IndexByName(_bones, name);
}
int SkeletonData::FindSlot(std::string_view name) const {
    return IndexByName(_slots, name);
}
int SkeletonData::FindAttachment(std::string_view name) const {
    return IndexByName(_attachments, name);
}

// Points into _animations, so the result is good only while this object lives and that list
// doesn't change.
const SkeletonAnimation* SkeletonData::FindAnimation(std::string_view name) const {
    int i = IndexByName(_animations, name);
    return i < 0 ? nullptr : &_animations[static_cast<size_t>(i)];
}

// === Parser =========================================================================================

namespace {
// Carries a message from any depth of the parser up to SkeletonData::Parse, which catches this
// type and nothing else.
struct ParseError {
    std::string message;
};
} // namespace

// Walks the JSON once, filling the data and stopping at the first fault with a message that names
// the item ("bone 'eyes'", "animation 'daiji' bone 'body' rotate key 2").
class SkeletonParser {
public:
    SkeletonParser(SkeletonData& out, const SkeletonData::PictureSize& pictureSize)
        : _out(out), _pictureSize(pictureSize) {}

    void Run(const json& root) {
        if (!root.is_object()) Fail("file", "the root is not a JSON object");
        _out._name = Text(root, "skeleton", "", "file");
        ReadAtlas(root);
        ReadBones(Member(root, "bones", json::value_t::array, "file"));
        // Attachments come before slots because a slot stores the index of its attachment, and
        // animations come last because they name bones, slots and attachments. Both optional
        // sections may be absent, but a null value fails in Object.
        if (auto it = root.find("attachments"); it != root.end()) ReadAttachments(Object(*it, "attachments"));
        ReadSlots(Member(root, "slots", json::value_t::array, "file"));
        if (auto it = root.find("animations"); it != root.end()) ReadAnimations(Object(*it, "animations"));
    }

private:
    // --- Errors and values ---------------------------------------------------------------------
    [[noreturn]] static void Fail(const std::string& item, const std::string& what) {
        // Since this doesn't return, callers can use an iterator or value right after their check
        // without an else branch.
        throw ParseError{item + ": " + what};
    }

    static std::string Quote(std::string_view s) { return "'" + std::string(s) + "'"; }

    // For required keys: an absent key and a wrong type both fail, and null counts as a wrong
    // type. The result refers into the parsed tree, which outlives the parser in Parse.
    static const json& Member(const json& obj, const char* key, json::value_t type, const std::string& item) {
        auto it = obj.find(key);
        if (it == obj.end()) Fail(item, std::string("has no \"") + key + "\"");
        if (it->type() != type)
            Fail(item, std::string("\"") + key + "\" is not " +
                           (type == json::value_t::array ? "a list" : "an object"));
        return *it;
    }

    static const json& Object(const json& j, const std::string& item) {
        if (!j.is_object()) Fail(item, "is not a JSON object");
        return j;
    }

    static float Number(const json& obj, const char* key, float fallback, const std::string& item) {
        auto it = obj.find(key);
        // Null means the same as an absent key, here and in Text. The fallback is returned without
        // the checks below.
        if (it == obj.end() || it->is_null()) return fallback;
        if (!it->is_number()) Fail(item, std::string("\"") + key + "\" is not a number");
        float v = it->get<float>();
        // JSON numbers can exceed the range of a float: 1e300 parses well but has no finite float
        // value.
        if (!std::isfinite(v)) Fail(item, std::string("\"") + key + "\" is out of range");
        return v;
    }

    static std::string Text(const json& obj, const char* key, const char* fallback, const std::string& item) {
        auto it = obj.find(key);
        if (it == obj.end() || it->is_null()) return fallback;
        if (!it->is_string()) Fail(item, std::string("\"") + key + "\" is not a text");
        return it->get<std::string>();
    }

    // "RRGGBBAA" or "RRGGBB" (opaque).
    static Color ParseColor(const json& obj, const char* key, const std::string& item) {
        std::string hex = Text(obj, key, "ffffffff", item);
        // Checked before std::stoi, which would throw a type that Parse doesn't catch, or stop
        // quietly at the first character that is no digit. The empty text passes here and fails on
        // its length.
        bool digits = std::all_of(hex.begin(), hex.end(),
                                  [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
        if (!digits || (hex.size() != 8 && hex.size() != 6))
            Fail(item, std::string("\"") + key + "\" " + Quote(hex) + " is not a colour \"RRGGBBAA\"");
        if (hex.size() == 6) hex += "ff";
        // Reads pair i as a channel. "ff8000" has become "ff8000ff", so byte(1) takes "80", which
        // is 128 / 255 = 0.502, and byte(3) gives the opaque alpha of 1.
        auto byte = [&](int i) {
            return std::stoi(hex.substr(static_cast<size_t>(i) * 2, 2), nullptr, 16) / 255.0f;
        };
        return {byte(0), byte(1), byte(2), byte(3)};
    }

    // The caller passes the position as `item` ("bone 3"), as there is no name to report yet, and
    // switches to the quoted name afterwards.
    std::string RequiredName(const json& j, const std::string& item) {
        if (!j.is_object()) Fail(item, "is not a JSON object");
        std::string name = Text(j, "name", "", item);
        if (name.empty()) Fail(item, "has no name");
        return name;
    }

    // --- Pictures --------------------------------------------------------------------------------
    int Page(const std::string& path, const std::string& item) {
        // A path gets one page however many attachments use it. BuildMesh compares page indices,
        // so sharing them is what lets neighbouring slots fall into one batch.
        for (size_t i = 0; i < _out._pages.size(); ++i)
            if (_out._pages[i].path == path) return static_cast<int>(i);
        // Without a size callback every picture counts as missing, because the size is needed to
        // turn pixel regions into texture coordinates.
        auto size = _pictureSize ? _pictureSize(path) : std::nullopt;
        if (!size) Fail(item, "picture " + Quote(path) + " is missing");
        _out._pages.push_back({path, size->first, size->second});
        return static_cast<int>(_out._pages.size() - 1);
    }

    void ReadAtlas(const json& root) {
        std::string atlas = Text(root, "atlas", "", "file");
        // With no atlas named, _atlasPage stays at -1, which is an error only once an attachment
        // asks for a "region".
        if (!atlas.empty()) _atlasPage = Page(atlas, "atlas");
    }

    // --- Bones -----------------------------------------------------------------------------------
    void ReadBones(const json& bones) {
        if (bones.empty()) Fail("bones", "a skeleton needs at least one bone");
        for (const json& b : bones) {
            std::string item = "bone " + std::to_string(_out._bones.size());
            SkeletonBoneData bone;
            bone.name = RequiredName(b, item);
            item = "bone " + Quote(bone.name);
            // IndexByName returns the first match, so a second bone of the same name could never
            // be reached by name.
            if (_out.FindBone(bone.name) >= 0) Fail(item, "appears twice");
            std::string parent = Text(b, "parent", "", item);
            if (!parent.empty()) {
                // The bone itself isn't in the list yet, so its own name or a later one gives -1.
                // Each parent index is therefore smaller than the child's, which
                // Skeleton::UpdateWorldTransforms needs for its single pass.
                bone.parent = _out.FindBone(parent);
                if (bone.parent < 0) Fail(item, "parent " + Quote(parent) + " is not an earlier bone");
            } else if (!_out._bones.empty()) {
                // Together with the parent check this makes bone 0 the one root: the first bone
                // can't name a parent, and the others must.
                Fail(item, "has no parent; only the first bone is the root");
            }
            bone.position = {Number(b, "x", 0, item), Number(b, "y", 0, item)};
            bone.rotation = Number(b, "rotation", 0, item);
            bone.scale = {Number(b, "scaleX", 1, item), Number(b, "scaleY", 1, item)};
            _out._bones.push_back(std::move(bone));
        }
    }

    // --- Attachments -----------------------------------------------------------------------------
    void ReadAttachments(const json& attachments) {
        // A json object iterates in key order, not file order, so attachment indices follow the
        // sorted names. Slots and keys look them up by name and don't depend on it.
        for (auto it = attachments.begin(); it != attachments.end(); ++it) {
            std::string item = "attachment " + Quote(it.key());
            const json& a = Object(it.value(), item);
            SkeletonAttachmentData att;
            att.name = it.key();
            float w = Number(a, "width", 0, item), h = Number(a, "height", 0, item);
            if (w <= 0 || h <= 0) Fail(item, "needs a positive \"width\" and \"height\"");
            // The attachment's own offset and rotation are baked into its corners once, so
            // BuildMesh has only the bone's matrix left to apply. A width of 40 at x = 10 without
            // rotation spans -10 to 30.
            Matrix2D place = Matrix2D::TRS({Number(a, "x", 0, item), Number(a, "y", 0, item)},
                                           Number(a, "rotation", 0, item), {1, 1});
            // The order runs around the quad from the corner with the lowest x and y. The uvs in
            // ReadPicture and the index pattern 0, 1, 2, 2, 3, 0 in BuildMesh follow the same
            // order, so the three change together.
            att.corners = {place.TransformPoint({-w / 2, -h / 2}), place.TransformPoint({-w / 2, h / 2}),
                           place.TransformPoint({w / 2, h / 2}), place.TransformPoint({w / 2, -h / 2})};
            ReadPicture(a, att, item);
            _out._attachments.push_back(std::move(att));
        }
    }

    void ReadPicture(const json& a, SkeletonAttachmentData& att, const std::string& item) {
        bool hasRegion = a.contains("region"), hasImage = a.contains("image");
        // Equal flags mean both or neither. contains() also counts a key whose value is null.
        if (hasRegion == hasImage) Fail(item, "needs exactly one of \"region\" and \"image\"");
        // A whole picture uses the full range; only a region narrows it.
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
        if (hasImage) {
            std::string image = Text(a, "image", "", item);
            if (image.empty()) Fail(item, "\"image\" is empty");
            att.page = Page(image, item);
        } else {
            const json& r = a["region"];
            if (!r.is_array() || r.size() != 4 ||
                !std::all_of(r.begin(), r.end(), [](const json& v) { return v.is_number(); }))
                Fail(item, "\"region\" is not four numbers [x, y, w, h]");
            if (_atlasPage < 0) Fail(item, "has a \"region\" but the skeleton names no \"atlas\"");
            // This reference stays good because no page is added in this branch; Page could move
            // the list.
            const SkeletonPage& page = _out._pages[static_cast<size_t>(_atlasPage)];
            float x = r[0].get<float>(), y = r[1].get<float>(), w = r[2].get<float>(), h = r[3].get<float>();
            if (w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > page.width || y + h > page.height)
                Fail(item, "\"region\" lies outside the atlas (" + std::to_string(page.width) + " x " +
                               std::to_string(page.height) + " pixels)");
            att.page = _atlasPage;
            // Half a pixel in from each edge: a filtered sample at the quad's border then reads only
            // this region's pixels, never a neighbour's in the atlas.
            float inset = 0.5f;
            // The inset is capped at half the size, so a region narrower than one pixel collapses
            // to its centre instead of turning inside out.
            float ix = std::min(inset, w / 2), iy = std::min(inset, h / 2);
            // On a page 100 pixels wide, a region with x = 10 and w = 20 gives u0 = 10.5 / 100 =
            // 0.105 and u1 = 29.5 / 100 = 0.295.
            u0 = (x + ix) / page.width, u1 = (x + w - ix) / page.width;
            v0 = (y + iy) / page.height, v1 = (y + h - iy) / page.height;
        }
        // Corners 0 and 3 have the lower y and take v1, the larger v, so the picture's v runs
        // against the skeleton's y.
        att.uvs = {Vec2{u0, v1}, Vec2{u0, v0}, Vec2{u1, v0}, Vec2{u1, v1}};
    }

    // --- Slots -----------------------------------------------------------------------------------
    void ReadSlots(const json& slots) {
        // Mesh indices are 16-bit: four vertices per slot.
        if (slots.size() > MaxSlots) Fail("slots", "more than " + std::to_string(MaxSlots) + " slots");
        // List order is kept, and BuildMesh emits the quads in that order, so a later slot lies
        // over an earlier one.
        for (const json& s : slots) {
            std::string item = "slot " + std::to_string(_out._slots.size());
            SkeletonSlotData slot;
            slot.name = RequiredName(s, item);
            item = "slot " + Quote(slot.name);
            if (_out.FindSlot(slot.name) >= 0) Fail(item, "appears twice");
            std::string bone = Text(s, "bone", "", item);
            slot.bone = _out.FindBone(bone);
            // An absent "bone" ends here too: it reads as the empty name, which RequiredName
            // denies to every bone.
            if (slot.bone < 0) Fail(item, "bone " + Quote(bone) + " does not exist");
            slot.attachment = AttachmentIndex(Text(s, "attachment", "", item), item);
            slot.color = ParseColor(s, "color", item);
            _out._slots.push_back(std::move(slot));
        }
    }

    // No name is a valid choice and gives -1, which BuildMesh skips. A slot can thus start empty,
    // and an attachment key without a name hides the slot from its time on.
    int AttachmentIndex(const std::string& name, const std::string& item) {
        if (name.empty()) return -1;
        int i = _out.FindAttachment(name);
        if (i < 0) Fail(item, "attachment " + Quote(name) + " does not exist");
        return i;
    }

    // --- Animations ------------------------------------------------------------------------------
    void ReadAnimations(const json& animations) {
        for (auto it = animations.begin(); it != animations.end(); ++it) {
            std::string item = "animation " + Quote(it.key());
            const json& a = Object(it.value(), item);
            SkeletonAnimation anim;
            anim.name = it.key();
            // Belongs to one animation at a time; without the reset a short animation would
            // inherit the length of a longer one before it.
            _lastKeyTime = 0;
            if (auto b = a.find("bones"); b != a.end())
                ReadBoneTimelines(Object(*b, item + " bones"), anim, item);
            if (auto s = a.find("slots"); s != a.end())
                ReadSlotTimelines(Object(*s, item + " slots"), anim, item);
            // Has to follow both timeline readers, which raise _lastKeyTime through Keys. With the
            // last key at 1.5 and no "duration" the animation lasts 1.5; a given duration wins
            // even when it is shorter than the keys.
            anim.duration = Number(a, "duration", _lastKeyTime, item);
            if (anim.duration < 0) Fail(item, "\"duration\" is negative");
            _out._animations.push_back(std::move(anim));
        }
    }

    void ReadBoneTimelines(const json& bones, SkeletonAnimation& anim, const std::string& animItem) {
        for (auto it = bones.begin(); it != bones.end(); ++it) {
            std::string item = animItem + " bone " + Quote(it.key());
            SkeletonBoneTimeline tl;
            tl.bone = _out.FindBone(it.key());
            // ApplyAnimation uses this index without a range check, so an unknown name must stop
            // here.
            if (tl.bone < 0) Fail(item, "no such bone");
            const json& timelines = Object(it.value(), item);
            for (auto t = timelines.begin(); t != timelines.end(); ++t) {
                std::string tItem = item + " " + t.key();
                if (t.key() == "rotate")
                    tl.rotate = Keys<float>(*t, tItem, [&](const json& k, const std::string& ki) {
                        return Number(k, "value", 0, ki);
                    });
                else if (t.key() == "translate")
                    tl.translate = Keys<Vec2>(*t, tItem, [&](const json& k, const std::string& ki) {
                        return Vec2{Number(k, "x", 0, ki), Number(k, "y", 0, ki)};
                    });
                else if (t.key() == "scale")
                    tl.scale = Keys<Vec2>(*t, tItem, [&](const json& k, const std::string& ki) {
                        // Scale keys multiply the setup scale, so an absent axis defaults to 1.
                        // Rotate and translate keys are added and default to 0; either way the
                        // setup value stays.
                        return Vec2{Number(k, "x", 1, ki), Number(k, "y", 1, ki)};
                    });
                else
                    Fail(item,
                         "unknown timeline " + Quote(t.key()) + " (bones have rotate, translate, scale)");
            }
            anim.bones.push_back(std::move(tl));
        }
    }

    void ReadSlotTimelines(const json& slots, SkeletonAnimation& anim, const std::string& animItem) {
        for (auto it = slots.begin(); it != slots.end(); ++it) {
            std::string item = animItem + " slot " + Quote(it.key());
            SkeletonSlotTimeline tl;
            tl.slot = _out.FindSlot(it.key());
            if (tl.slot < 0) Fail(item, "no such slot");
            const json& timelines = Object(it.value(), item);
            for (auto t = timelines.begin(); t != timelines.end(); ++t) {
                std::string tItem = item + " " + t.key();
                if (t.key() == "color") {
                    tl.color = Keys<Color>(*t, tItem, [&](const json& k, const std::string& ki) {
                        return ParseColor(k, "color", ki);
                    });
                } else if (t.key() == "attachment") {
                    tl.attachment = Keys<int>(*t, tItem, [&](const json& k, const std::string& ki) {
                        return AttachmentIndex(Text(k, "name", "", ki), ki);
                    });
                    // Overrides whatever the keys say, including the default "linear": an index
                    // halfway between two attachments has no meaning, so Sample must hold the
                    // earlier one.
                    for (auto& k : tl.attachment)
                        k.curve = SkeletonCurve::Stepped;
                } else {
                    Fail(item, "unknown timeline " + Quote(t.key()) + " (slots have color, attachment)");
                }
            }
            anim.slots.push_back(std::move(tl));
        }
    }

    template <typename V, typename ReadValue>
    std::vector<SkeletonKey<V>> Keys(const json& list, const std::string& item, ReadValue&& read) {
        if (!list.is_array()) Fail(item, "is not a list of keys");
        std::vector<SkeletonKey<V>> keys;
        keys.reserve(list.size());
        for (const json& k : list) {
            // keys.size() is the number of keys read so far, so messages count from 0.
            std::string kItem = item + " key " + std::to_string(keys.size());
            if (!k.is_object()) Fail(kItem, "is not a JSON object");
            // Tested apart, because Number would quietly turn an absent time into 0.
            if (!k.contains("time")) Fail(kItem, "has no \"time\"");
            SkeletonKey<V> key;
            key.time = Number(k, "time", 0, kItem);
            if (key.time < 0) Fail(kItem, "\"time\" is negative");
            // Sample searches by halves and needs sorted times. Equal times are allowed and make
            // the value jump at that moment.
            if (!keys.empty() && key.time < keys.back().time) Fail(kItem, "keys are not sorted by time");
            key.value = read(k, kItem);
            std::string curve = Text(k, "curve", "linear", kItem);
            if (curve == "stepped")
                key.curve = SkeletonCurve::Stepped;
            else if (curve != "linear")
                Fail(kItem, "unknown curve " + Quote(curve) + " (linear or stepped)");
            // Grows over all timelines of the animation, not just this list, so it ends as the
            // time of the latest key.
            _lastKeyTime = std::max(_lastKeyTime, key.time);
            keys.push_back(std::move(key));
        }
        return keys;
    }

    // Each slot adds up to four vertices: 16000 * 4 = 64000, so the highest index is 63999, below
    // the 65535 that the mesh's 16-bit indices can hold.
    static constexpr size_t MaxSlots = 16000;

    SkeletonData& _out;
    // Held by reference, so a parser must not outlive the call that made it; Parse uses a
    // temporary for one statement.
    const SkeletonData::PictureSize& _pictureSize;
    int _atlasPage{-1};
    float _lastKeyTime{0};
};

SkeletonData::ParseResult SkeletonData::Parse(std::string_view text, std::string_view file,
                                              const PictureSize& pictureSize) {
    ParseResult result;
    // With exceptions off, bad text yields a discarded value, which is tested next.
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        result.error = std::string(file) + ": not valid JSON";
        return result;
    }
    // Filled on the side and moved into the result only after Run has finished, so a failed parse
    // drops the half-filled object and callers get an error without data.
    auto data = std::make_shared<SkeletonData>();
    try {
        SkeletonParser(*data, pictureSize).Run(root);
    } catch (const ParseError& e) {
        result.error = std::string(file) + ": " + e.message;
        return result;
    }
    result.data = std::move(data);
    return result;
}

} // namespace engine
