#pragma once
// Image: a sprite (or plain white without one) drawn over the node's rectangle, tinted by the
// graphic's colour, optionally kept to the sprite's aspect, or partly drawn by a fill amount.

#include "engine/ui/Graphic.h"

#include <memory>
#include <string>

namespace engine {

class Sprite;

enum class ImageType {
    Simple,
    // Kept for scene data: sprites carry no border here, so these draw as Simple.
    Sliced,
    Tiled,
    Filled,
};

enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public Graphic {
public:
    const std::shared_ptr<Sprite>& GetSprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite);
    bool PreserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool preserve);
    ImageType Type() const { return _type; }
    void SetType(ImageType type);

    FillMethod GetFillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod method);
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount); // clamped to [0, 1]
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3 left.
    int FillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(int origin);

    // The area the sprite covers inside the rectangle (smaller than it when the aspect is kept).
    Rect DrawingRect() const;

    Texture* MainTexture() const override;
    bool OpaquePicture() const override;
    void Deserialize(SerializedFields& fields) override;
    std::unique_ptr<Component> Clone() const override;

protected:
    void OnPopulateMesh(Mesh& mesh) override;

private:
    void FillLinear(Mesh& mesh, Rect r, Vec2 uv0, Vec2 uv1) const;
    void FillRadial(Mesh& mesh, Rect r, Vec2 uv0, Vec2 uv1) const;

    std::shared_ptr<Sprite> _sprite;
    bool _preserveAspect{false};
    ImageType _type{ImageType::Simple};
    FillMethod _fillMethod{FillMethod::Radial360};
    float _fillAmount{1};
    int _fillOrigin{0};
    bool _fillClockwise{true};
};

} // namespace engine
