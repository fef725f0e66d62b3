#include "deposits/resource_fragment_component.h"

#include <string>

#include "platform/core/scene_part.h"

void ResourceFragmentComponent::CutByID(int id) {
    // Fragments have up to four segments while strikes cut up to index 3: shorter lists simply
    // run out.
    if (id < 0 || static_cast<std::size_t>(id) >= segments.size()) return;
    Segment(static_cast<std::size_t>(id)).SetActive(false);
}

void ResourceFragmentComponent::ResetSegments() {
    ShowAll(true);
}

void ResourceFragmentComponent::Disable() {
    ShowAll(false);
}

void ResourceFragmentComponent::ShowAll(bool shown) {
    // Every entry is checked first, so a gap leaves the fragment as it was.
    for (std::size_t i = 0; i < segments.size(); ++i) Segment(i);
    for (const auto& segment : segments) segment->SetActive(shown);
}

platform::GameObject& ResourceFragmentComponent::Segment(std::size_t index) const {
    return platform::RequiredPart(segments[index], *this,
                                  "segments[" + std::to_string(index) + "]");
}
