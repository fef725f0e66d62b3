#include "platform/ui/image.h"

#include "platform/ui/sprite.h"

namespace platform {

void Image::OnEnable() {
    Sprites::Get(sprite);  // throws for an unknown name; the engine logs it with the object
}

}  // namespace platform
