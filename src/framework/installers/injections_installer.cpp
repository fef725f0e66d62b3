/*
 * Defers the injection to the pre-start event and then offers each shared object to the declared
 * fields of each system. Process() only subscribes; the event calls Inject(), which gathers
 * systems and objects as they are at that moment, so whatever other installers add before the
 * event is included. The static overloads do the matching without touching the installer's state.
 */
#include "framework/installers/injections_installer.h"

#include <stdexcept>

#include "framework/bootstrap.h"
#include "framework/game_state/game_system.h"
#include "platform/core/scene_part.h"

namespace Vennor {

void InjectionsInstaller::Process() {
    Bootstrap* bootstrap = Bootstrap::Instance();
    if (!bootstrap)
        throw std::logic_error(platform::DescribePart(*this) +
                               ": there is no Bootstrap to inject from");
    bootstrap_ = bootstrap;
    subscription_ = bootstrap->GamePreStartEvent.Add([this] { Inject(); });
}

void InjectionsInstaller::Inject() {
    Bootstrap& bootstrap = *bootstrap_;
    // A copy, so that appending the additional objects does not lengthen the Bootstrap's own list.
    std::vector<platform::Object*> injections = bootstrap.itemsToInject;
    injections.insert(injections.end(), additionalInjections.begin(), additionalInjections.end());
    Inject(bootstrap.systems.All(), injections);
}

void InjectionsInstaller::Inject(const std::vector<GameSystem*>& systems,
                                 const std::vector<platform::Object*>& injections) {
    if (systems.empty() || injections.empty()) return;
    Process(systems, injections);
}

void InjectionsInstaller::Process(const std::vector<GameSystem*>& systems,
                                  const std::vector<platform::Object*>& injections) {
    for (GameSystem* system : systems) {
        const platform::ClassInfo& concrete = system->GetClass();
        for (const auto& [owner, field] : platform::AllFields(concrete)) {
            // Private fields of a base are not the concrete class's to be given anything.
            if (owner != &concrete && field->visibility == platform::Visibility::Private) continue;
            // The cast gives the address of the part of the object that declares the field, which
            // need not be the address of `system` itself.
            void* value = field->In(owner->cast(system));
            for (platform::Object* item : injections)
                if (item) field->type->Inject(value, *item);
        }
    }
}

}  // namespace Vennor
