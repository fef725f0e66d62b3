// The injection installer: hands the shared objects to the systems' fields, matched by type.
#pragma once

#include <vector>

#include "framework/installers/installer.h"
#include "platform/core/event.h"
#include "platform/core/object.h"

namespace Vennor {

class Bootstrap;
class GameSystem;

/// At game pre-start, sets every declared field of every registered system that can hold one of
/// the shared objects (the Bootstrap's injection list, then additionalInjections) to it; a field
/// that several objects fit ends with the last of them. Names play no part.
///
/// A system's injectable fields are its class's declared fields of any visibility and the
/// non-private fields declared by its bases; plain pointers (`T*`) and weak references
/// (`Ref<T>`) take part, other field kinds never match.
class InjectionsInstaller : public Installer {
    PLATFORM_CLASS(InjectionsInstaller, Installer)
public:
    /// Extra shared objects, injected after the Bootstrap's list. Set in code: the scene format
    /// names assets by a declared class, and a list of assets of any class has none.
    std::vector<platform::Object*> additionalInjections;

    /// Unsubscribes from a Bootstrap that outlives the installer.

    /// After the records are in place (player data is 2), before the cameras.
    int Order() const override { return 100; }
    /// Subscribes the injection to the Bootstrap's GamePreStartEvent; injects nothing yet.
    void Process() override;

private:
    /// Injects the Bootstrap's injection list and additionalInjections into its systems.
    void Inject();
    /// Injects `injections` into `systems` when both are non-empty.
    static void Inject(const std::vector<GameSystem*>& systems,
                       const std::vector<platform::Object*>& injections);
    /// The matching itself.
    static void Process(const std::vector<GameSystem*>& systems,
                        const std::vector<platform::Object*>& injections);

    platform::Ref<Bootstrap> bootstrap_;
    platform::Subscription subscription_;
};
PLATFORM_REGISTER(InjectionsInstaller);

}  // namespace Vennor
