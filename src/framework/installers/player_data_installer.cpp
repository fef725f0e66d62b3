#include "framework/installers/player_data_installer.h"

#include <stdexcept>
#include <string>

#include "framework/bootstrap.h"
#include "framework/save/save_extension.h"
#include "framework/save/save_format_error.h"
#include "platform/core/log.h"
#include "platform/core/scene_part.h"

namespace Vennor {

void PlayerDataInstaller::Process() {
    Bootstrap* bootstrap = Bootstrap::Instance();
    if (!bootstrap)
        throw std::logic_error(platform::DescribePart(*this) +
                               ": there is no Bootstrap to hand the player record to");
    data = HandlePlayerData();
    bootstrap->itemsToInject.push_back(data.get());
    saveSubscription_ = bootstrap->SaveEvent.Add([this] { Save(); });
}

std::unique_ptr<PlayerData> PlayerDataInstaller::HandlePlayerData() {
    return Load();
}

std::unique_ptr<PlayerData> PlayerDataInstaller::Load() {
    return LoadFrom(SaveExtension::Storage());
}

std::unique_ptr<PlayerData> PlayerDataInstaller::LoadFrom(platform::KeyValueStore& store) {
    try {
        return SaveExtension::Load(store, saveKey, std::make_unique<PlayerData>());
    } catch (const SaveFormatError& error) {
        const std::string aside = SaveExtension::KeepDamaged(store, saveKey);
        platform::Log::Error("The stored player record \"" + std::string(saveKey) +
                             "\" cannot be read (" + error.what() + "); it was kept as \"" + aside +
                             "\" and the game starts from a new record");
        return std::make_unique<PlayerData>();
    }
}

void PlayerDataInstaller::Save() {
    SaveExtension::Save(*data, saveKey);
}

}  // namespace Vennor
