#include "player/scanner_component.h"

#include "platform/core/scene_part.h"

void ScannerComponent::Resize(float value) {
    // Both nodes are looked up first, so a missing one leaves the other as it was.
    platform::GameObject& beam = platform::RequiredPart(vfx, *this, "vfx");
    platform::GameObject& volume = platform::RequiredPart(trigger, *this, "trigger");
    const platform::Vec3 scale(value, 1.0f, 1.0f);
    beam.LocalScale(scale);
    volume.LocalScale(scale);
}

void ScannerComponent::Enabled(bool value) {
    platform::GameObject& beam = platform::RequiredPart(vfx, *this, "vfx");
    platform::GameObject& volume = platform::RequiredPart(trigger, *this, "trigger");
    beam.SetActive(value);
    volume.SetActive(value);
}
