#include "platform/ui/image.h"

#include "platform/ui/sprite.h"

namespace platform {

void Image::OnEnable() {
    Sprites::Get(sprite);  // throws for an unknown name; the engine logs it with the object
}

Material& Image::OwnMaterial() {
    if (!ownMaterial_)
        ownMaterial_ =
            material ? std::make_unique<Material>(*material) : std::make_unique<Material>();
    return *ownMaterial_;
}

}  // namespace platform
