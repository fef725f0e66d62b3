// Inside the physics world: the overlaps and contacts of one step, compared with the previous
// step's and told to the ContactReceiver components. Only the physics sources include this.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace platform {

struct PhysicsEntry;

namespace physics_detail {

class EntrySlots;

/// The pairs of entries that overlapped or touched at the end of the last step, and the reports
/// the current step makes of the differences: step part 4 of physics.h, in three parts.
class ContactReports {
public:
    /// During the step: the trigger pair of the entries in slots `a` and `b` was found
    /// overlapping without a manifold (see TriggerNearCallback).
    void TriggerOverlap(std::uint32_t a, std::uint32_t b) {
        triggerOverlaps_.push_back(KeyOf(a, b));
    }
    /// Step part 4a: the pairs that overlap or touch now, from the manifolds of `dispatcher` and
    /// the trigger overlaps found during the step.
    void Collect(btCollisionDispatcher& dispatcher);
    /// Step part 4b: compares the pairs with the previous step's and builds the reports.
    void Compare(const EntrySlots& slots);
    /// Step part 4c: tells the receivers, exits first so that leaving one area and entering the
    /// next in one step ends inside the next.
    void Dispatch(const EntrySlots& slots);

    /// Forgets every pair of the entry in `slot` without reporting (the entry is going away).
    void Forget(std::uint32_t slot);
    /// A collider of the body `entry` was switched off: the pairs it alone kept end silently at
    /// the next step, like those of any collider switched off.
    void Quiet(PhysicsEntry& entry);

private:
    /// A pair of entries by slot, the lower slot in the high half.
    using PairKey = std::uint64_t;

    /// One call to make on a receiving object after the step.
    struct Report {
        bool trigger;
        std::uint32_t self, selfGeneration;
        std::uint32_t other, otherGeneration;
    };
    enum class Phase { Enter, Stay, Exit };

    static PairKey KeyOf(std::uint32_t a, std::uint32_t b);
    /// The reports of the pair `key` into `out`: for a trigger pair, one to each trigger side;
    /// for a contact, one to each side.
    static void AddReports(std::vector<Report>& out, PairKey key, const EntrySlots& slots);
    /// Calls the receivers of `report`'s object, while both sides still exist.
    static void Deliver(const Report& report, Phase phase, const EntrySlots& slots);

    /// Pairs overlapping or touching at the end of the last step, sorted.
    std::vector<PairKey> pairs_;
    std::vector<PairKey> current_;
    std::vector<PairKey> triggerOverlaps_;
    std::vector<Report> exits_, enters_, stays_, dispatching_;
    /// Entries (slot and generation) whose lost pairs the next step ends without an exit.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> quieted_;
};

}  // namespace physics_detail
}  // namespace platform
