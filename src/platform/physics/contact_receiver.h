// Interface through which the physics module reports overlaps and contacts to components.
#pragma once

namespace platform {

class GameObject;

/// Implemented by components that want to hear about their object's trigger volumes and bodies.
/// The physics module calls every component of the object that implements it.
class ContactReceiver {
public:
    virtual ~ContactReceiver() = default;
    /// `other` (the object owning the other collider) started overlapping a trigger of this object.
    virtual void OnTriggerEnter(GameObject& /*other*/) {}
    /// `other` is still inside; once per physics step.
    virtual void OnTriggerStay(GameObject& /*other*/) {}
    /// `other` stopped overlapping.
    virtual void OnTriggerExit(GameObject& /*other*/) {}
    /// A body of `other` started touching a solid collider of this object.
    virtual void OnCollisionEnter(GameObject& /*other*/) {}
    /// A body of `other` stopped touching.
    virtual void OnCollisionExit(GameObject& /*other*/) {}
};

}  // namespace platform
