// What the autopilot sees of the map: the gates shown with their prices as their texts read,
// and the segments standing or still rising.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/scene/scene.h"

class SegmentComponent;
class UnlockGexComponent;

namespace app {

/// The autopilot's eyes on the map. It reads only what a player sees: which gates stand, the
/// number their texts show, and which segments' tiles are up.
class AutopilotGates {
public:
    /// Looks at the gates and segments of `scene`.
    void Observe(const platform::Scene& scene);

    /// The shown gate whose price, as its text reads, `money` covers, nearest to `from`; null
    /// when there is none.
    platform::GameObject* Affordable(int money, const platform::Vec3& from) const;
    /// Whether a segment is rising: its tiles are not all up yet, so nobody should walk on.
    bool Rising() const { return rising_; }

    /// Calls `say` with one line for each gate that has gone since the last look (paid) and
    /// each segment that has come up.
    void Report(const std::function<void(const std::string&)>& say);

    /// The price a gate's text shows, or -1 when it shows no number.
    static int ReadPrice(const UnlockGexComponent& gate);

private:
    struct Seen {
        platform::Ref<platform::GameObject> object;
        int price = -1;
    };

    std::vector<Seen> gates_;
    std::vector<Seen> lastGates_;
    std::vector<platform::Ref<SegmentComponent>> standing_;
    std::vector<platform::Ref<SegmentComponent>> lastStanding_;
    bool rising_ = false;
    bool seenBefore_ = false;
    /// Buffers of the scene queries, kept so that looking allocates nothing once they have grown.
    std::vector<UnlockGexComponent*> gateBuffer_;
    std::vector<SegmentComponent*> segmentBuffer_;
};

}  // namespace app
