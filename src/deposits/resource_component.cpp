#include "deposits/resource_component.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "data/game_data.h"
#include "deposits/resource.h"
#include "deposits/resource_fragment_component.h"
#include "framework/bootstrap.h"
#include "platform/core/scene_part.h"
#include "platform/engine.h"
#include "platform/tween/tween_engine.h"

namespace {

/// Seconds a spawn takes to grow the deposit and its fragments back.
constexpr float kGrowSeconds = 1.0f;
/// World height a plain deposit rises to on spawn, and how long it takes.
constexpr float kStandingHeight = 0.2f;
constexpr float kRiseSeconds = 2.0f;
/// World height a broken deposit sinks to, and how long sinking and shrinking take.
constexpr float kBrokenHeight = -0.2f;
constexpr float kBreakSeconds = 2.0f;
/// Each half of the scan: the decal's move and the wait that goes with it.
constexpr float kScanHalfSeconds = 0.5f;
/// Seconds the looks take to swap when a scan completes.
constexpr float kRevealSeconds = 0.25f;
/// Seconds a thrown resource takes to fly to where it lands.
constexpr float kThrowSeconds = 0.25f;
/// The strike's rotation shake: seconds, degrees per axis, swings, randomness.
constexpr float kShakeSeconds = 1.0f;
constexpr float kShakeStrength = 5.0f;
constexpr int kShakeVibrato = 5;
constexpr float kShakeRandomness = 90.0f;
/// The strike index that breaks the deposit (the third strike).
constexpr std::int32_t kBreakingHit = 2;
/// Degrees to radians, as the landing circle has always used it.
constexpr float kDegreesToRadians = 0.017453292f;

}  // namespace

void ResourceComponent::Awake() {
    baseSize = Owner().LocalScale();
    Spawn();
}

void ResourceComponent::Check(bool val) {
    if (val)
        StartRoutine("Scanning", Scanning());
    else
        StopRoutine("Scanning");
}

void ResourceComponent::Spawn() {
    // Everything is looked up before anything changes, so a scene fault leaves the deposit as
    // it was.
    platform::CapsuleCollider& volume = platform::RequiredPart(collider, *this, "collider");
    platform::ParticleEffect& effect = platform::RequiredPart(vfx, *this, "vfx");
    CheckFragments(simpleRocks, "simpleRocks");
    CheckFragments(radiationRocks, "radiationRocks");
    platform::TweenEngine& tweens = GetEngine().Tweens();
    count = resourceCount;
    volume.Enabled(true);
    tweens.Scale(Owner(), baseSize, kGrowSeconds);
    effect.Play();
    targetRocks.clear();
    hits = 0;
    for (const auto& fragment : simpleRocks) {
        fragment->ResetSegments();
        fragment->Owner().SetActive(true);
        tweens.Scale(fragment->Owner(), 1.0f, kGrowSeconds);
    }
    for (const auto& fragment : radiationRocks) {
        fragment->ResetSegments();
        tweens.Scale(fragment->Owner(), 1.0f, kGrowSeconds);
        fragment->Owner().SetActive(false);
    }
    if (isRadiation) {
        // No height tween: a radioactive deposit stays at the height its break left it.
        targetRocks = radiationRocks;
    } else {
        tweens.Move(Owner(), platform::Axis::Y, kStandingHeight, kRiseSeconds);
        targetRocks = simpleRocks;
    }
    isDestroy = false;
    // The tutorial deposit keeps the tag it was placed with: only the tutorial may scan it.
    if (!isTutorial) Owner().Tag(std::string(kRockTag));
}

platform::Routine ResourceComponent::Scanning() {
    platform::GameObject& marker = platform::RequiredPart(decal, *this, "decal");
    CheckFragments(simpleRocks, "simpleRocks");
    CheckFragments(targetRocks, "targetRocks");
    platform::TweenEngine& tweens = GetEngine().Tweens();
    marker.SetActive(true);
    tweens.LocalMove(marker, platform::Axis::Y, decalMove.x, kScanHalfSeconds)
        .Ease(platform::Ease::InSine);
    co_await platform::Wait::Seconds(kScanHalfSeconds);

    Vennor::Bootstrap* bootstrap = Vennor::Bootstrap::Instance();
    if (!bootstrap || !bootstrap->GameData())
        throw std::logic_error(
            platform::DescribePart(*this) +
            ": scanning needs the run's GameData, and no Bootstrap has made one");
    // Read before the second move starts: a death or the tutorial freezing movement at this
    // moment leaves the scan incomplete, with the decal still shown.
    const bool stopMoving = bootstrap->GameData()->stopMoving;
    tweens.LocalMove(marker, platform::Axis::Y, decalMove.y, kScanHalfSeconds)
        .Ease(platform::Ease::InSine);
    if (stopMoving) co_return;
    co_await platform::Wait::Seconds(kScanHalfSeconds);
    // Frozen during the second half (a death): the scan is left incomplete all the same.
    if (bootstrap->GameData()->stopMoving) co_return;

    marker.SetActive(false);
    Owner().Tag(std::string(kMineTag));
    EndScanning();
}

void ResourceComponent::EndScanning() {
    platform::TweenEngine& tweens = GetEngine().Tweens();
    for (const auto& fragment : simpleRocks) tweens.Scale(fragment->Owner(), 0.0f, kRevealSeconds);
    // For a plain deposit these are the fragments just shrunk: the newer tween wins, so the
    // plain look stays.
    for (const auto& fragment : targetRocks) {
        fragment->Owner().SetActive(true);
        tweens.Scale(fragment->Owner(), 1.0f, kRevealSeconds);
    }
    OnResourceScan.Raise();
}

void ResourceComponent::Mine() {
    const bool breaking = hits == kBreakingHit;
    CheckFragments(targetRocks, "targetRocks");
    if (breaking) {
        platform::RequiredPart(collider, *this, "collider");
        platform::RequiredPart(vfx, *this, "vfx");
        CheckFragments(simpleRocks, "simpleRocks");
        CheckFragments(radiationRocks, "radiationRocks");
    }
    GetEngine().Tweens().ShakeRotation(Owner(), kShakeSeconds, platform::Vec3(kShakeStrength),
                                       kShakeVibrato, kShakeRandomness, true);
    // ceil(resourceCount / 3) attempts: the first two strikes throw a third each, rounded up,
    // and the breaking strike throws whatever is left.
    for (int k = 0; static_cast<float>(k) < static_cast<float>(resourceCount) / 3.0f; ++k)
        if (isRadiation) SpawnResource();
    for (const auto& fragment : targetRocks) {
        if (!breaking) {
            fragment->CutByID(hits);
            continue;
        }
        for (std::int32_t n = 0; n < resourceCount; ++n)
            if (fragment->isRad) SpawnResource();
        fragment->CutByID(2);
        fragment->CutByID(3);
    }
    // Without fragments to cut the deposit never breaks: strikes go on cutting nothing.
    if (breaking && !targetRocks.empty()) Break();
    ++hits;
}

void ResourceComponent::Break() {
    platform::TweenEngine& tweens = GetEngine().Tweens();
    isDestroy = true;
    collider->Enabled(false);
    tweens.Move(Owner(), platform::Axis::Y, kBrokenHeight, kBreakSeconds);
    tweens.Scale(Owner(), 0.0f, kBreakSeconds);
    for (const auto& fragment : simpleRocks) fragment->Disable();
    for (const auto& fragment : radiationRocks) fragment->Disable();
    vfx->Stop();
    Invoke("Spawn", kRespawnDelay, [this] { Spawn(); });
}

void ResourceComponent::SpawnResource() {
    if (count <= 0) return;
    const platform::Template& original = ThrownTemplate();
    platform::Engine& engine = GetEngine();
    const platform::Vec3 origin = Owner().Position();
    platform::GameObject& thrown =
        platform::Instantiate(original, origin, platform::IdentityQuat());
    const int ang = engine.GetRandom().Range(0, 360);
    const float r = engine.GetRandom().Range(-radius, radius);
    engine.Tweens().Move(thrown, origin + SphereCoordinate(ang, r), kThrowSeconds);
    --count;
    if (count != 0 || !isTutorial) return;
    OnResourceDestroy.Raise(*thrown.GetComponent<Resource>());
    engine.Destroy(Owner(), kTutorialRemoveDelay);
}

const platform::Template& ResourceComponent::ThrownTemplate() const {
    const platform::Template& thrown =
        platform::RequiredPart(radiationFragment, *this, "radiationFragment");
    // Every later stage (the magnet, the factories, the tutorial) takes the item by its Resource.
    platform::RequireSetting(*this, thrown.Root().GetComponent<Resource>() != nullptr,
                             "radiationFragment \"" + thrown.Root().Name() + "\"",
                             "has no Resource");
    return thrown;
}

platform::Vec3 ResourceComponent::SphereCoordinate(int ang, float r) const {
    const float a = static_cast<float>(ang) * kDegreesToRadians;
    // Written out rather than std::clamp, which has no answer for a negative radius.
    const float d = std::min(std::max(radius + r, -radius), radius);
    return platform::Vec3(std::cos(a) * d, 3.0f - d, std::sin(a) * d);
}

void ResourceComponent::CheckFragments(
    const std::vector<platform::Ref<ResourceFragmentComponent>>& list,
    std::string_view field) const {
    for (std::size_t i = 0; i < list.size(); ++i)
        platform::RequiredPart(list[i], *this, std::string(field) + "[" + std::to_string(i) + "]");
}

ResourceComponent& ResourceComponent::Of(platform::GameObject& object,
                                         const platform::Component& asker) {
    if (ResourceComponent* deposit = object.GetComponent<ResourceComponent>()) return *deposit;
    throw std::logic_error(platform::DescribePart(asker) + ": \"" + object.Path() +
                           "\" is tagged \"" + object.Tag() + "\" but has no ResourceComponent");
}
