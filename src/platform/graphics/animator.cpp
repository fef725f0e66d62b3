/*
 * Turns named parameters and elapsed game time into two matrices, one for the body and one for the
 * swing. Setters create or update parameters; once a frame LateUpdate calls Advance, which reads
 * Speed, Die, Mine and Work, moves the blends and phases kept between frames, and rebuilds both
 * poses from them. Blends fade each motion in and out while phases say where in its cycle it is,
 * so a change of parameter does not make the pose jump.
 */
#include "platform/graphics/animator.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <stdexcept>

#include "platform/engine.h"

namespace platform {

namespace {

constexpr float kPi = 3.14159265358979f;
/// How quickly the swing and the work fade in and out, as a rate per second.
constexpr float kBlendResponse = 12.0f;

const char* KindName(bool isBool) {
    return isBool ? "bool" : "float";
}

/// Moves `value` towards `target`, closing the share 1 - e^(-rate * seconds) of the gap.
float Approach(float value, float target, float rate, float seconds) {
    // Exponential, so the result does not depend on how time is cut into frames. At a rate of 12,
    // a 1/60 s frame closes 1 - e^-0.2, about 18% of the gap.
    return target + (value - target) * std::exp(-rate * seconds);
}

float SmoothStep(float from, float to, float x) {
    // Needs from and to to differ. Outside the range the result stays at 0 or 1, and the slope is
    // zero at both ends.
    const float t = std::clamp((x - from) / (to - from), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

/// The tool's angle over one swing as a share of the full raise: drawn back slowly, struck
/// through past the start, then settled.
float SwingCurve(float phase) {
    // The pieces meet at their seams: 0 at phase 0, -1 at 0.55, +0.35 at 0.75 and 0 again at 1, so
    // repeated swings join without a jump.
    constexpr float kRaised = 0.55f, kStruck = 0.75f, kFollowThrough = 0.35f;
    if (phase < kRaised) return -SmoothStep(0.0f, kRaised, phase);
    if (phase < kStruck)
        return -1.0f + (1.0f + kFollowThrough) * SmoothStep(kRaised, kStruck, phase);
    return kFollowThrough * (1.0f - SmoothStep(kStruck, 1.0f, phase));
}

}  // namespace

Animator::Parameter* Animator::Find(std::string_view name) {
    for (Parameter& parameter : parameters_)
        if (parameter.name == name) return &parameter;
    return nullptr;
}

const Animator::Parameter* Animator::Find(std::string_view name) const {
    return const_cast<Animator*>(this)->Find(name);
}

// The first write fixes a parameter's kind; after SetFloat on a name, SetBool on the same name
// throws.
Animator::Parameter& Animator::Writable(std::string_view name, Kind kind) {
    Parameter* parameter = Find(name);
    if (!parameter) return parameters_.emplace_back(Parameter{std::string(name), kind, 0.0f});
    if (parameter->kind != kind)
        throw std::invalid_argument("animator on \"" + Owner().Path() + "\": parameter \"" +
                                    std::string(name) + "\" is a " +
                                    KindName(parameter->kind == Kind::Bool) + ", not a " +
                                    KindName(kind == Kind::Bool));
    return *parameter;
}

// A name never written reads as 0, but a known name asked for as the other kind throws.
float Animator::Read(std::string_view name, Kind kind) const {
    const Parameter* parameter = Find(name);
    if (!parameter) return 0.0f;
    if (parameter->kind != kind)
        throw std::invalid_argument("animator on \"" + Owner().Path() + "\": parameter \"" +
                                    std::string(name) + "\" is a " +
                                    KindName(parameter->kind == Kind::Bool) + ", not a " +
                                    KindName(kind == Kind::Bool));
    return parameter->value;
}

// The lenient read for Advance: a parameter of the wrong kind counts as 0 instead of throwing
// every frame.
float Animator::PoseInput(std::string_view name, Kind kind) const {
    const Parameter* parameter = Find(name);
    return parameter && parameter->kind == kind ? parameter->value : 0.0f;
}

void Animator::SetFloat(std::string_view name, float value) {
    Writable(name, Kind::Float).value = value;
}

float Animator::GetFloat(std::string_view name) const {
    return Read(name, Kind::Float);
}

void Animator::SetBool(std::string_view name, bool value) {
    Writable(name, Kind::Bool).value = value ? 1.0f : 0.0f;
}

bool Animator::GetBool(std::string_view name) const {
    return Read(name, Kind::Bool) != 0.0f;
}

bool Animator::HasParameter(std::string_view name) const {
    return Find(name) != nullptr;
}

// Runs after every Update, so parameters set there show in the same frame's pose.
void Animator::LateUpdate() {
    Advance(GetEngine().GetTime().deltaTime);
}

void Animator::Advance(float seconds) {
    const float speed = std::clamp(PoseInput("Speed", Kind::Float), 0.0f, 1.0f);
    const bool dying = PoseInput("Die", Kind::Bool) != 0.0f;
    const bool mining = PoseInput("Mine", Kind::Bool) != 0.0f;
    const bool working = PoseInput("Work", Kind::Bool) != 0.0f;

    // Walk: the phase counts steps, so each whole number is one foot down.
    walkBlend_ = Approach(walkBlend_, speed, speedResponse, seconds);
    // Two steps make one full left and right cycle of the sine below, so wrapping at 2 is
    // seamless: 1.9 plus 0.3 becomes 0.2.
    walkPhase_ = std::fmod(walkPhase_ + seconds * walkStepsPerSecond * walkBlend_, 2.0f);

    // Collapse at a steady pace both ways; the fall itself speeds up like a topple.
    const float collapseStep = collapseSeconds > 0.0f ? seconds / collapseSeconds : 1.0f;
    collapse_ = std::clamp(collapse_ + (dying ? collapseStep : -collapseStep), 0.0f, 1.0f);

    swingBlend_ = Approach(swingBlend_, mining ? 1.0f : 0.0f, kBlendResponse, seconds);
    // The swing keeps moving while it fades out, and restarts only once too faint to see.
    if (mining || swingBlend_ > 1e-3f) {
        swingPhase_ =
            std::fmod(swingPhase_ + (swingSeconds > 0.0f ? seconds / swingSeconds : 0.0f), 1.0f);
    } else {
        swingPhase_ = 0.0f;  // the next strike starts from the raise
    }

    workBlend_ = Approach(workBlend_, working ? 1.0f : 0.0f, kBlendResponse, seconds);
    // At 1000 the sines below, at 1, 1.37 and 0.5 times this phase, have all done whole turns
    // (1000, 1370 and 500), so the wrap does not show.
    workPhase_ = std::fmod(workPhase_ + seconds * workRate, 1000.0f);

    // Body: the walk fades out as the collapse takes over.
    const float walk = walkBlend_ * (1.0f - collapse_);
    const float stepWave = std::sin(kPi * walkPhase_);
    // The absolute value lifts the body on both feet, with zero at whole phases; the signed wave
    // makes the sway change sides with each step.
    const float lift = walkBobHeight * walk * std::abs(stepWave);
    const float work = workBlend_;
    const float turn = 2.0f * kPi * workPhase_;
    const Vec3 shake = workShake * work * Vec3(std::sin(turn), 0.0f, std::sin(1.37f * turn + 1.0f));
    const float pulse = 1.0f + workPulse * work * std::sin(0.5f * turn);

    Mat4 body = glm::translate(Mat4(1.0f), shake + Vec3(0.0f, lift, 0.0f));
    // Squaring the collapse makes the fall start slowly: halfway through, a 90 degree topple has
    // tipped only 22.5 degrees.
    const float tip = collapseDegrees * collapse_ * collapse_ + walkLeanDegrees * walk;
    body = glm::rotate(body, glm::radians(tip), Vec3(1, 0, 0));
    body = glm::rotate(body, glm::radians(walkSwayDegrees * walk * stepWave), Vec3(0, 0, 1));
    // glm multiplies on the right, so a point is scaled first, then swayed, tipped and finally
    // moved. The shake and lift are therefore not scaled or turned.
    bodyPose_ = glm::scale(body, Vec3(pulse));

    // Starts from the identity, so it holds the swing alone. At full blend, 60 swing degrees give
    // -60 at the top of the raise and +21 at the follow-through.
    swingPose_ =
        glm::rotate(Mat4(1.0f), glm::radians(swingDegrees * swingBlend_ * SwingCurve(swingPhase_)),
                    Vec3(1, 0, 0));
}

}  // namespace platform
