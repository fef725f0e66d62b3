// Placeholder header of the tween engine; replaced by the full engine.
#pragma once

namespace platform {
class Object;
class TweenEngine {
public:
    void Update(float /*deltaTime*/, float /*realDeltaTime*/) {}
    void KillTarget(const Object& /*target*/) {}
};
}  // namespace platform
