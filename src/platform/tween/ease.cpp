#include "platform/tween/ease.h"

#include <cmath>
#include <numbers>

namespace platform {

namespace {
/// How far OutBack overshoots: the customary constant that gives about 10 % past the end.
constexpr float kBackOvershoot = 1.70158f;
constexpr float kHalfPi = std::numbers::pi_v<float> * 0.5f;
}  // namespace

float EaseValue(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kHalfPi);
        case Ease::OutSine:
            return std::sin(t * kHalfPi);
        case Ease::OutQuad:
            return t * (2.0f - t);
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return 1.0f + u * u * ((kBackOvershoot + 1.0f) * u + kBackOvershoot);
        }
    }
    return t;
}

}  // namespace platform
