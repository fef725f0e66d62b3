// Animation driven by named parameters: the game sets "Speed", "Die", "Mine" and "Work", and the
// animator turns them into a procedural pose that is applied only where the object is drawn.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/math.h"

namespace platform {

/// An animation controller with named float and bool parameters. Each frame, after the frame's
/// game work, it advances a pose from the parameters it knows:
///   "Speed" (float, 0 to 1)  walk: a bob and sway per step, a lean forward;
///   "Die"   (bool)           collapse forward about the object's origin, and stand up again;
///   "Mine"  (bool)           swing `swingTarget` about its own X axis, one strike per swing;
///   "Work"  (bool)           a machine at work: shake and pulse.
/// The pose is an offset on top of the object's placement that the renderer applies when it
/// draws the object and its children; the object's transform never changes, so game logic
/// never sees the animation. Parameters that none of these read are kept and can be read back.
class Animator final : public Component {
    PLATFORM_CLASS(Animator, Component)
public:
    // Settings -----------------------------------------------------------------------------------

    /// The object swung while "Mine" is set (the pickaxe, or the arm holding it).
    Ref<GameObject> swingTarget;
    /// Lift at the top of each step at full speed, in the object's units.
    float walkBobHeight = 0.12f;
    /// Steps per second at full speed.
    float walkStepsPerSecond = 3.2f;
    /// Side-to-side roll per step at full speed, in degrees.
    float walkSwayDegrees = 4.0f;
    /// Forward lean at full speed, in degrees.
    float walkLeanDegrees = 6.0f;
    /// How quickly the walk follows "Speed": the share of the gap closed per second, as a rate.
    float speedResponse = 10.0f;
    /// Seconds the collapse (and the standing up) takes.
    float collapseSeconds = 0.6f;
    /// How far the object tips over when it collapses, in degrees.
    float collapseDegrees = 90.0f;
    /// Seconds of one swing, from raising the tool to striking and back.
    float swingSeconds = 0.8f;
    /// How far the tool is raised behind before the strike, in degrees.
    float swingDegrees = 75.0f;
    /// Largest sideways shake of a working machine, in the object's units.
    float workShake = 0.03f;
    /// Largest growth of a working machine's size, as a fraction.
    float workPulse = 0.05f;
    /// Shakes per second of a working machine.
    float workRate = 7.0f;

    // Parameters ---------------------------------------------------------------------------------

    /// Sets the float parameter `name`, creating it on first use. Throws std::invalid_argument
    /// when `name` is a bool parameter.
    void SetFloat(std::string_view name, float value);
    /// The float parameter `name`; 0 when it was never set. Throws when `name` is a bool.
    float GetFloat(std::string_view name) const;
    /// Sets the bool parameter `name`, creating it on first use. Throws when `name` is a float.
    void SetBool(std::string_view name, bool value);
    /// The bool parameter `name`; false when it was never set. Throws when `name` is a float.
    bool GetBool(std::string_view name) const;
    /// Whether a parameter named `name` has been set.
    bool HasParameter(std::string_view name) const;

    // Pose ---------------------------------------------------------------------------------------

    /// Advances the pose by the frame's game time.
    void LateUpdate() override;
    /// Advances the pose by `seconds` (LateUpdate does this with the frame's game time).
    void Advance(float seconds);
    /// Offset drawn on top of the object's own placement (walk, collapse, work).
    const Mat4& BodyPose() const { return bodyPose_; }
    /// Offset drawn on top of `swingTarget`'s own placement.
    const Mat4& SwingPose() const { return swingPose_; }
    /// How far the collapse has gone, 0 standing to 1 lying.
    float CollapseAmount() const { return collapse_; }

    static void DeclareFields(FieldList<Animator>& fields) {
        fields.Public("swingTarget", &Animator::swingTarget)
            .Public("walkBobHeight", &Animator::walkBobHeight)
            .Public("walkStepsPerSecond", &Animator::walkStepsPerSecond)
            .Public("walkSwayDegrees", &Animator::walkSwayDegrees)
            .Public("walkLeanDegrees", &Animator::walkLeanDegrees)
            .Public("speedResponse", &Animator::speedResponse)
            .Public("collapseSeconds", &Animator::collapseSeconds)
            .Public("collapseDegrees", &Animator::collapseDegrees)
            .Public("swingSeconds", &Animator::swingSeconds)
            .Public("swingDegrees", &Animator::swingDegrees)
            .Public("workShake", &Animator::workShake)
            .Public("workPulse", &Animator::workPulse)
            .Public("workRate", &Animator::workRate);
    }

private:
    enum class Kind { Float, Bool };
    struct Parameter {
        std::string name;
        Kind kind;
        float value;
    };

    Parameter* Find(std::string_view name);
    const Parameter* Find(std::string_view name) const;
    /// The parameter `name` of `kind` for writing, created when missing.
    Parameter& Writable(std::string_view name, Kind kind);
    /// The value of `name` when it exists as `kind`; throws when it exists as the other kind.
    float Read(std::string_view name, Kind kind) const;
    /// The value the pose reads: that of `name` when it is a parameter of `kind`, else 0.
    float PoseInput(std::string_view name, Kind kind) const;

    std::vector<Parameter> parameters_;
    float walkBlend_ = 0.0f;
    float walkPhase_ = 0.0f;
    float collapse_ = 0.0f;
    float swingBlend_ = 0.0f;
    float swingPhase_ = 0.0f;
    float workBlend_ = 0.0f;
    float workPhase_ = 0.0f;
    Mat4 bodyPose_{1.0f};
    Mat4 swingPose_{1.0f};
};
PLATFORM_REGISTER(Animator);

}  // namespace platform
