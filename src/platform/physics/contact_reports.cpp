/*
 * Turns the contacts of one physics step into enter, stay and exit calls on components. Collect
 * gathers the step's pairs, Compare merges them with the pairs kept from the previous step and
 * fills one report list per phase, and Dispatch makes the calls, so they must run in that order.
 * Pairs are keyed by slot alone, while reports also carry generations, so that a report whose
 * object has gone in the meantime is dropped.
 */
#include "platform/physics/contact_reports.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/engine.h"
#include "platform/physics/contact_receiver.h"
#include "platform/physics/physics_entry.h"
#include "platform/physics/physics_world.h"

namespace platform::physics_detail {

// Both orders of a pair give the same key: slots 7 and 3 become 3 in the high half and 7 in the
// low half, as do 3 and 7.
ContactReports::PairKey ContactReports::KeyOf(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<PairKey>(a) << 32) | b;
}

void ContactReports::Collect(btCollisionDispatcher& dispatcher) {
    // Starts from the overlaps recorded during the step. The swap also hands over the old buffer,
    // which is emptied for the next step's overlaps.
    current_.swap(triggerOverlaps_);
    triggerOverlaps_.clear();
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        const int contacts = manifold->getNumContacts();
        if (contacts == 0) continue;
        const PhysicsEntry* a = EntryOf(manifold->getBody0());
        const PhysicsEntry* b = EntryOf(manifold->getBody1());
        if (!a || !b) continue;
        if (a->IsTrigger() || b->IsTrigger()) {
            // Contacts within Bullet's margin are kept before shapes meet; a trigger
            // reports only a true overlap.
            bool overlapping = false;
            for (int c = 0; c < contacts && !overlapping; ++c)
                overlapping = manifold->getContactPoint(c).getDistance() < 0;
            if (!overlapping) continue;
        } else if (!a->IsDynamic() && !b->IsDynamic()) {
            // Solids touch without a report when neither side is dynamic.
            continue;
        }
        current_.push_back(KeyOf(a->slot, b->slot));
    }
    // Compare walks this list and the old one side by side, so it must be sorted and free of
    // repeats: a pair listed twice against one old pair would count as a stay and then as a new
    // enter.
    std::sort(current_.begin(), current_.end());
    current_.erase(std::unique(current_.begin(), current_.end()), current_.end());
}

void ContactReports::AddReports(std::vector<Report>& out, PairKey key, const EntrySlots& slots) {
    const PhysicsEntry& a = slots.At(static_cast<std::uint32_t>(key >> 32));
    const PhysicsEntry& b = slots.At(static_cast<std::uint32_t>(key));
    const bool trigger = a.IsTrigger() || b.IsTrigger();
    // For a trigger in slot 3 and a solid in slot 8 only the push with 3 as the receiving side
    // runs; two triggers, like two touching solids, get a report each.
    if (!trigger || a.IsTrigger())
        out.push_back({trigger, a.slot, a.generation, b.slot, b.generation});
    if (!trigger || b.IsTrigger())
        out.push_back({trigger, b.slot, b.generation, a.slot, a.generation});
}

void ContactReports::Compare(const EntrySlots& slots) {
    exits_.clear();
    enters_.clear();
    stays_.clear();
    std::size_t i = 0, j = 0;
    // A merge of two sorted lists. With old pairs 1 and 4 and new pairs 4 and 6, key 1 is an exit,
    // 4 is in both and 6 is an enter.
    while (i < pairs_.size() || j < current_.size()) {
        if (j == current_.size() || (i < pairs_.size() && pairs_[i] < current_[j])) {
            const PairKey key = pairs_[i++];
            if (!slots.At(static_cast<std::uint32_t>(key >> 32)).quietExits &&
                !slots.At(static_cast<std::uint32_t>(key)).quietExits)
                AddReports(exits_, key, slots);
        } else if (i == pairs_.size() || current_[j] < pairs_[i]) {
            AddReports(enters_, current_[j++], slots);
        } else {
            const PairKey key = current_[j];
            const PhysicsEntry& a = slots.At(static_cast<std::uint32_t>(key >> 32));
            const PhysicsEntry& b = slots.At(static_cast<std::uint32_t>(key));
            // A contact that lasts is not reported again; only trigger pairs have a stay phase.
            if (a.IsTrigger() || b.IsTrigger()) AddReports(stays_, key, slots);
            ++i;
            ++j;
        }
    }
    // This step's pairs become the ones the next step compares with.
    pairs_.swap(current_);
    // The silence lasts for one comparison. The generation is checked because the entry may have
    // been removed since it was quieted.
    for (const auto& [slot, generation] : quieted_)
        if (PhysicsEntry* entry = slots.Live(slot, generation)) entry->quietExits = false;
    quieted_.clear();
}

void ContactReports::Forget(std::uint32_t slot) {
    // Compare looks up both slots of every old pair, so a key left behind would lead to an entry
    // that no longer exists. Erasing keeps the remaining keys in order.
    std::erase_if(pairs_, [slot](PairKey key) {
        return static_cast<std::uint32_t>(key >> 32) == slot ||
               static_cast<std::uint32_t>(key) == slot;
    });
}

void ContactReports::Quiet(PhysicsEntry& entry) {
    // An entry already marked is in the list, so several colliders switched off between two steps
    // add it once.
    if (entry.quietExits) return;
    entry.quietExits = true;
    quieted_.emplace_back(entry.slot, entry.generation);
}

void ContactReports::Deliver(const Report& report, Phase phase, const EntrySlots& slots) {
    const PhysicsEntry* self = slots.Live(report.self, report.selfGeneration);
    const PhysicsEntry* other = slots.Live(report.other, report.otherGeneration);
    if (!self || !other) return;
    GameObject& target = *self->owner;
    GameObject& otherObject = *other->owner;
    const char* name = report.trigger
                           ? (phase == Phase::Enter  ? "OnTriggerEnter"
                              : phase == Phase::Stay ? "OnTriggerStay"
                                                     : "OnTriggerExit")
                           : (phase == Phase::Enter ? "OnCollisionEnter" : "OnCollisionExit");
    // Receivers may add components, switch colliders off or destroy objects: walk by index
    // and stop once either side is gone.
    for (std::size_t i = 0; i < target.Components().size(); ++i) {
        Component& component = *target.Components()[i];
        // A receiver called earlier in this loop may have destroyed this component or switched it
        // off.
        if (!component.IsAlive() || !component.IsActiveAndEnabled()) continue;
        auto* receiver = dynamic_cast<ContactReceiver*>(&component);
        if (!receiver) continue;
        Engine::Guarded(component, name, [&] {
            if (report.trigger) {
                if (phase == Phase::Enter)
                    receiver->OnTriggerEnter(otherObject);
                else if (phase == Phase::Stay)
                    receiver->OnTriggerStay(otherObject);
                else
                    receiver->OnTriggerExit(otherObject);
            } else {
                if (phase == Phase::Enter)
                    receiver->OnCollisionEnter(otherObject);
                else
                    receiver->OnCollisionExit(otherObject);
            }
        });
        if (!slots.Live(report.self, report.selfGeneration) ||
            !slots.Live(report.other, report.otherGeneration))
            return;
    }
}

void ContactReports::Dispatch(const EntrySlots& slots) {
    // The lists are swapped out so that a step run by a receiver cannot overwrite them.
    dispatching_.swap(exits_);
    for (const Report& report : dispatching_) Deliver(report, Phase::Exit, slots);
    // Gives the buffer back for reuse; Compare clears the list before filling it again.
    dispatching_.swap(exits_);
    dispatching_.swap(enters_);
    for (const Report& report : dispatching_) Deliver(report, Phase::Enter, slots);
    dispatching_.swap(enters_);
    dispatching_.swap(stays_);
    for (const Report& report : dispatching_) Deliver(report, Phase::Stay, slots);
    dispatching_.swap(stays_);
}

}  // namespace platform::physics_detail
