/*
 * Compares two successive looks at the map to tell which gates have gone and which segments have
 * come up. Observe moves the current lists into the previous ones and fills new ones; Affordable
 * reads the current gates, and Report sets both looks side by side. Report belongs once after each
 * Observe: a second Observe in between drops the older look, and a second Report repeats the same
 * lines.
 */
#include "app/autopilot_gates.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "platform/ui/text.h"
#include "progression/segment_component.h"
#include "progression/unlock_gex_component.h"

namespace app {

namespace {

float Flat(const platform::Vec3& a, const platform::Vec3& b) {
    return glm::length(platform::Vec2(a.x - b.x, a.z - b.z));
}

/// "World/Segment" of the segment `object` stands in (or is), for the milestones.
std::string SegmentName(const platform::GameObject& object) {
    // Climbs from the object itself through its parents to the first one carrying a segment.
    for (const platform::GameObject* at = &object; at; at = at->Parent())
        if (at->GetComponent<SegmentComponent>())
            return (at->Parent() ? at->Parent()->Name() + "/" : std::string()) + at->Name();
    return object.Name();
}

template <typename T>
bool Holds(const std::vector<T>& list, const platform::Object* object) {
    return std::any_of(list.begin(), list.end(),
                       [&](const T& entry) { return entry.Get() == object; });
}

}  // namespace

int AutopilotGates::ReadPrice(const UnlockGexComponent& gate) {
    const platform::Text* text = gate.text.Get();
    if (!text) return -1;
    int price = -1;
    const std::string& shown = text->text;
    // The whole text has to be one number: "25" gives 25, while "25 gold" and an empty text give
    // -1.
    const auto [end, error] = std::from_chars(shown.data(), shown.data() + shown.size(), price);
    return error == std::errc() && end == shown.data() + shown.size() ? price : -1;
}

void AutopilotGates::Observe(const platform::Scene& scene) {
    // Swapping keeps the storage of both lists, and clearing then drops the look before last.
    lastGates_.swap(gates_);
    gates_.clear();
    scene.FindAll(gateBuffer_);
    // Room for every gate and segment the scene has, in both lists of each pair (they swap),
    // so a count that grows later allocates nothing.
    gates_.reserve(gateBuffer_.size());
    for (UnlockGexComponent* gate : gateBuffer_)
        gates_.push_back({&gate->Owner(), ReadPrice(*gate)});
    lastStanding_.swap(standing_);
    standing_.clear();
    rising_ = false;
    scene.FindAll(segmentBuffer_);
    standing_.reserve(segmentBuffer_.size());
    for (SegmentComponent* segment : segmentBuffer_) {
        // A segment that isn't standing while its void collider is active counts as neither
        // standing nor rising.
        if (segment->Standing())
            standing_.emplace_back(segment);
        else if (!segment->voidCollider || !segment->voidCollider->ActiveSelf())
            rising_ = true;  // walls gone, tiles still coming up
    }
}

platform::GameObject* AutopilotGates::Affordable(int money, const platform::Vec3& from) const {
    platform::GameObject* best = nullptr;
    float nearest = std::numeric_limits<float>::max();
    for (const Seen& gate : gates_) {
        platform::GameObject* object = gate.object.Get();
        // The sign check comes first because an unreadable price of -1 would otherwise pass as
        // covered by a purse of 0.
        if (!object || gate.price < 0 || gate.price > money) continue;
        const float distance = Flat(object->Position(), from);
        if (distance < nearest) {
            best = object;
            nearest = distance;
        }
    }
    return best;
}

void AutopilotGates::Report(const std::function<void(const std::string&)>& say) {
    // The first look only learns what stands.
    if (seenBefore_) {
        // The price reported is the one read at the previous look, since a gate that has gone is
        // no longer in the current list.
        for (const Seen& gate : lastGates_) {
            const platform::GameObject* object = gate.object.Get();
            const bool stillShown = std::any_of(gates_.begin(), gates_.end(), [&](const Seen& now) {
                return now.object.Get() == object;
            });
            if (object && !stillShown)
                say("paid the gate of " + SegmentName(*object) + ": " + std::to_string(gate.price));
        }
        for (const auto& segment : standing_)
            if (!Holds(lastStanding_, segment.Get()))
                say("segment risen: " + SegmentName(segment->Owner()));
    }
    // Set only after the comparison, so the first call stays silent instead of announcing the
    // segments already standing.
    seenBefore_ = true;
}

}  // namespace app
