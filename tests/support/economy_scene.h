// A busy economy on the loaded level: more deposits on free tiles, loose resources from the real
// resource template lying between them, and a cycle that keeps every deposit at work (scans,
// strikes) without ever breaking one, so frames can be measured in a steady state. The economy
// benchmark and the steady-frame allocation test share it, so both measure the same scene.
//
//   test_support::EconomyScene economy(engine, {});   // places deposits and resources
//   economy.Settle(frameSeconds);                       // until every resource lies still
//   economy.Renew();                                    // fresh deposits to strike: creates
//   while (!economy.WindowDone()) engine.RunFrame(frameSeconds);
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "deposits/resource.h"
#include "deposits/resource_component.h"
#include "platform/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/assets.h"
#include "platform/scene/template.h"

namespace test_support {

/// Places the deposits and loose resources of a busy level and keeps the deposits working. It is
/// an engine module: the cycle acts at the start of each frame, as the game's systems would
/// within it.
class EconomyScene final : public platform::EngineModule {
public:
    /// How much there is and how the cycle runs.
    struct Settings {
        /// Deposits in the level once placed, the level's own included; half are struck, the
        /// level's own and the rest are scanned.
        int deposits = 50;
        /// Loose resources lying on the ground.
        int resources = 500;
        /// Frames of one window of the cycle after its first frame, which only frees the
        /// replaced deposits; both strikes of every struck deposit (the last at frame
        /// 1 + 2 * strikeGap) fall inside it.
        int windowFrames = 100;
        /// Frames between the two strikes of a deposit (0.8 s at 60 frames a second).
        int strikeGap = 48;
        /// Nothing is placed closer than this to the character, so its magnet takes nothing.
        float characterClearance = 4.0f;
    };

    static constexpr const char* kPlainDeposit = "templates/deposit_plain.json";
    static constexpr const char* kRadioactiveDeposit = "templates/deposit_radioactive.json";
    static constexpr const char* kResource = "templates/resource_rock.json";

    /// Fills the level loaded in `engine` (which must provide the AssetLibrary) around the object
    /// tagged "Player". Throws std::invalid_argument when the window cannot hold the strikes, and
    /// std::runtime_error when the level has no room for what `settings` asks.
    EconomyScene(platform::Engine& engine, const Settings& settings)
        : engine_(engine),
          settings_(settings),
          physics_(RequiredPhysics(engine)),
          plain_(Assets().Load<platform::Template>(kPlainDeposit)),
          radioactive_(Assets().Load<platform::Template>(kRadioactiveDeposit)),
          resource_(Assets().Load<platform::Template>(kResource)) {
        if (settings_.strikeGap < 1 || settings_.windowFrames < 1 + 2 * settings_.strikeGap)
            throw std::invalid_argument(
                "EconomyScene: a window of " + std::to_string(settings_.windowFrames) +
                " frames cannot hold two strikes " + std::to_string(settings_.strikeGap) +
                " frames apart (it needs at least 1 + 2 * strikeGap)");
        platform::Scene& scene = engine_.GetScene();
        const platform::GameObject* character = scene.FindWithTag("Player");
        if (!character)
            throw std::runtime_error("EconomyScene: the level has no object tagged \"Player\"");
        character_ = character->Position();
        parent_ = scene.Find("Deposits");

        std::vector<platform::Vec3> taken;
        for (ResourceComponent* deposit : scene.FindAll<ResourceComponent>()) {
            scanned_.emplace_back(deposit);
            taken.push_back(deposit->Owner().Position());
        }
        const int struck = settings_.deposits / 2;
        const int scannedToPlace = settings_.deposits - struck - static_cast<int>(scanned_.size());
        if (scannedToPlace < 0)
            throw std::runtime_error("EconomyScene: the level has " +
                                     std::to_string(scanned_.size()) +
                                     " deposits of its own, more than half of the " +
                                     std::to_string(settings_.deposits) + " asked for");
        PlaceDeposits(scannedToPlace, struck, taken);
        ScatterResources(taken);
        engine_.AddModule(*this);
    }

    ~EconomyScene() override { engine_.RemoveModule(*this); }
    EconomyScene(const EconomyScene&) = delete;
    EconomyScene& operator=(const EconomyScene&) = delete;

    /// Runs frames of `frameSeconds` until every loose resource has come to rest; throws
    /// std::runtime_error naming how many still move after 30 s of game time.
    void Settle(float frameSeconds) {
        const double end = engine_.GetTime().time + 30.0;
        while (Moving() > 0) {
            if (engine_.GetTime().time > end) {
                std::string where;
                for (const auto& rb : resources_)
                    if (rb && !rb->IsSleeping()) {
                        const platform::Vec3 at = rb->Owner().Position();
                        where += " (" + std::to_string(at.x) + ", " + std::to_string(at.y) + ", " +
                                 std::to_string(at.z) + ")";
                    }
                throw std::runtime_error("EconomyScene: " + std::to_string(Moving()) +
                                         " loose resources still move after 30 s, at" + where);
            }
            engine_.RunFrame(frameSeconds);
        }
    }

    /// Replaces the struck deposits by fresh copies (they have taken their two strikes and a
    /// third would break them and throw) and starts a window of the cycle. This creates objects:
    /// keep it out of what is measured, together with the next frame, which frees the old ones.
    void Renew() {
        for (Struck& deposit : struck_) {
            if (deposit.deposit) engine_.Destroy(deposit.deposit->Owner());
            deposit.deposit = Place(plain_, deposit.at);
        }
        frame_ = -1;
    }

    /// Whether the window has run to its end; also true before the first Renew, when the cycle
    /// leaves the deposits alone.
    bool WindowDone() const { return frame_ >= settings_.windowFrames; }
    /// Frames run in the window so far: 0 is the frame that frees the replaced deposits, scans
    /// start in frame 1.
    int WindowFrame() const { return frame_; }

    /// Number of loose resources placed, and of those still moving.
    std::size_t ResourceCount() const { return resources_.size(); }
    std::size_t Moving() const {
        return static_cast<std::size_t>(
            std::count_if(resources_.begin(), resources_.end(),
                          [](const auto& rb) { return rb && !rb->IsSleeping(); }));
    }
    /// Number of deposits the cycle scans, and of those it strikes.
    std::size_t ScannedCount() const { return scanned_.size(); }
    std::size_t StruckCount() const { return struck_.size(); }

    /// Strikes made so far.
    int Strikes() const { return strikes_; }

    /// Acts for the frame about to run: frame 1 of a window starts a scan of every scanned
    /// deposit; from frame 2 on, each struck deposit is struck twice, at its own offset in the
    /// first strike gap and one gap later.
    void BeginFrame() override {
        if (WindowDone()) return;
        ++frame_;
        if (frame_ == 1)
            for (const auto& deposit : scanned_)
                if (deposit) deposit->Check(true);
        for (std::size_t i = 0; i < struck_.size(); ++i) {
            const int first =
                2 + static_cast<int>(i) * settings_.strikeGap / static_cast<int>(struck_.size());
            if (frame_ != first && frame_ != first + settings_.strikeGap) continue;
            if (ResourceComponent* deposit = struck_[i].deposit.Get()) {
                deposit->Mine();
                ++strikes_;
            }
        }
    }

private:
    /// A deposit spot the cycle strikes, and the copy standing there now.
    struct Struck {
        platform::Vec3 at;
        platform::Ref<ResourceComponent> deposit;
    };

    /// Height of a deposit's origin above the floor, as the level places them.
    static constexpr float kDepositHeight = 0.2f;
    /// Height a resource is dropped from: its box just above the floor.
    static constexpr float kDropHeight = 0.17f;
    /// Closest two deposit centres may stand: neighbouring tiles, capsules apart.
    static constexpr float kDepositSpacing = 1.9f;
    /// Closest a resource may lie to a deposit's centre: outside the bounds of its capsule even
    /// while a strike shakes it, since a static shape that moves wakes the bodies its bounds meet.
    static constexpr float kResourceToDeposit = 1.8f;
    /// Radius around a deposit's and a resource's spot that must be clear floor.
    static constexpr float kDepositFootprint = 0.9f;
    static constexpr float kResourceFootprint = 0.2f;
    /// Height the floor probes start from: above everything that stands on the map.
    static constexpr float kProbeHeight = 6.0f;
    /// Resources lie on each tile at its centre, on an inner ring towards its edges and on an
    /// outer ring towards its corners: 13 spots, well apart and inside the tile.
    static constexpr int kSpotsPerTile = 13;
    static constexpr float kInnerRing = 0.5f;
    static constexpr float kOuterRing = 0.8f;

    /// Spot `k` of the tile at `tile`, at the height a resource is dropped from.
    static platform::Vec3 ResourceSpot(const platform::Vec3& tile, int k) {
        if (k == 0) return {tile.x, tile.y + kDropHeight, tile.z};
        const bool outer = k > 6;
        // Inner spots face the edges (0, 60, ... degrees), outer ones the corners (30, 90, ...).
        const float angle = (static_cast<float>((k - 1) % 6) + (outer ? 0.5f : 0.0f)) * 1.0471976f;
        const float reach = outer ? kOuterRing : kInnerRing;
        return {tile.x + reach * std::cos(angle), tile.y + kDropHeight,
                tile.z + reach * std::sin(angle)};
    }

    static platform::Physics& RequiredPhysics(const platform::Engine& engine) {
        if (platform::Physics* physics = platform::Physics::Of(engine)) return *physics;
        throw std::runtime_error("EconomyScene: the engine has no physics");
    }

    platform::AssetLibrary& Assets() { return engine_.Service<platform::AssetLibrary>(); }

    /// The floor tiles' centres, in scene order.
    std::vector<platform::Vec3> Tiles() const {
        std::vector<platform::Vec3> tiles;
        for (const platform::HexPrismCollider* tile :
             engine_.GetScene().FindAll<platform::HexPrismCollider>())
            tiles.push_back(tile->Owner().Position());
        return tiles;
    }

    static float Flat(const platform::Vec3& a, const platform::Vec3& b) {
        return glm::length(platform::Vec2(a.x - b.x, a.z - b.z));
    }

    /// Whether a thing of `footprint` radius fits at `at`: away from the character, at least
    /// `spacing` from every deposit, and with nothing but a floor tile below the footprint's
    /// middle and rim (no machine, wall, stone or trigger volume).
    bool Free(const platform::Vec3& at, const std::vector<platform::Vec3>& deposits, float spacing,
              float footprint) const {
        if (Flat(at, character_) < settings_.characterClearance) return false;
        if (std::any_of(deposits.begin(), deposits.end(),
                        [&](const platform::Vec3& deposit) { return Flat(at, deposit) < spacing; }))
            return false;
        for (int k = 0; k <= 8; ++k) {
            const float angle = static_cast<float>(k) * 0.7853982f;
            const float reach = k == 0 ? 0.0f : footprint;
            const platform::Vec3 from(at.x + reach * std::cos(angle), kProbeHeight,
                                      at.z + reach * std::sin(angle));
            const platform::RaycastHit hit = physics_.Raycast(
                from, -platform::kUp, 2.0f * kProbeHeight, platform::QueryTriggers::Collide);
            if (!hit || !hit.object->GetComponent<platform::HexPrismCollider>()) return false;
        }
        return true;
    }

    ResourceComponent* Place(platform::Template& deposit, const platform::Vec3& at) {
        platform::GameObject& copy =
            platform::Instantiate(deposit, at, platform::IdentityQuat(), parent_);
        ResourceComponent* component = copy.GetComponent<ResourceComponent>();
        if (!component)
            throw std::runtime_error(
                "EconomyScene: a copy of a deposit template has no ResourceComponent");
        return component;
    }

    void PlaceDeposits(int scanned, int struck, std::vector<platform::Vec3>& taken) {
        std::vector<platform::Vec3> spots;
        for (const platform::Vec3& tile : Tiles()) {
            if (static_cast<int>(spots.size()) == scanned + struck) break;
            const platform::Vec3 at(tile.x, tile.y + kDepositHeight, tile.z);
            if (!Free(at, taken, kDepositSpacing, kDepositFootprint)) continue;
            spots.push_back(at);
            taken.push_back(at);
        }
        if (static_cast<int>(spots.size()) < scanned + struck)
            throw std::runtime_error("EconomyScene: the level has free tiles for " +
                                     std::to_string(spots.size()) + " more deposits, not " +
                                     std::to_string(scanned + struck));
        for (int i = 0; i < scanned; ++i)
            scanned_.emplace_back(
                Place(i % 2 ? radioactive_ : plain_, spots[static_cast<std::size_t>(i)]));
        // Only plain deposits are struck: a radioactive one throws resources on every strike.
        for (int i = scanned; i < scanned + struck; ++i) {
            const platform::Vec3& at = spots[static_cast<std::size_t>(i)];
            struck_.push_back({at, Place(plain_, at)});
        }
    }

    void ScatterResources(const std::vector<platform::Vec3>& deposits) {
        for (const platform::Vec3& tile : Tiles()) {
            for (int k = 0; k < kSpotsPerTile; ++k) {
                if (static_cast<int>(resources_.size()) == settings_.resources) return;
                const platform::Vec3 at = ResourceSpot(tile, k);
                if (!Free(at, deposits, kResourceToDeposit, kResourceFootprint)) continue;
                platform::GameObject& item =
                    platform::Instantiate(resource_, at, platform::IdentityQuat());
                const Resource* resource = item.GetComponent<Resource>();
                if (!resource || !resource->rb)
                    throw std::runtime_error(std::string("EconomyScene: the copy of ") + kResource +
                                             " has no Resource with its rb set");
                resources_.push_back(resource->rb);
            }
        }
        throw std::runtime_error("EconomyScene: the level has room for " +
                                 std::to_string(resources_.size()) + " loose resources, not " +
                                 std::to_string(settings_.resources));
    }

    platform::Engine& engine_;
    Settings settings_;
    platform::Physics& physics_;
    platform::Template& plain_;
    platform::Template& radioactive_;
    platform::Template& resource_;
    platform::Vec3 character_{0.0f};
    platform::GameObject* parent_ = nullptr;
    std::vector<platform::Ref<ResourceComponent>> scanned_;
    std::vector<Struck> struck_;
    std::vector<platform::Ref<platform::RigidBody>> resources_;
    /// Frame of the current window; past its end until the first Renew, so nothing acts.
    int frame_ = settings_.windowFrames;
    int strikes_ = 0;
};

}  // namespace test_support
