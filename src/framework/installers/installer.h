// The installer contract: the start-up work the Bootstrap runs in ascending Order.
#pragma once

#include "platform/core/component.h"
#include "platform/core/field_types.h"

namespace Vennor {

/// One piece of start-up work with its rank in the start-up sequence.
class IInstaller {
public:
    virtual ~IInstaller() = default;
    /// Rank in the start-up sequence; lower runs first.
    virtual int Order() const = 0;
    /// Performs the start-up work.
    virtual void Process() = 0;
};

/// A scene component that is an installer; the Bootstrap finds every active one at start-up.
class Installer : public platform::Component, public IInstaller {
    PLATFORM_CLASS(Installer, platform::Component)
public:
    int Order() const override = 0;
    void Process() override = 0;
};

}  // namespace Vennor
