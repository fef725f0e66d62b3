// Development views of the two records: components that hold a record for the property view.
#pragma once

#include "data/game_data.h"
#include "data/player_data.h"
#include "platform/core/component.h"
#include "platform/core/field_types.h"

namespace Vennor::Tools {

/// Holds a record so that the scene's property view shows it live.
template <typename T>
class DataDrawer : public platform::Component {
    PLATFORM_CLASS(DataDrawer, platform::Component)
public:
    /// The record shown.
    T* data = nullptr;

    /// Sets the record to show.
    void SetData(T* value) { data = value; }

    static void DeclareFields(platform::FieldList<DataDrawer>& fields) {
        fields.Public("data", &DataDrawer::data);
    }
};

/// Shows the per-run record.
class GameDataDrawer : public DataDrawer<GameData> {
    PLATFORM_CLASS(GameDataDrawer, DataDrawer<GameData>)
};
PLATFORM_REGISTER(GameDataDrawer);

/// Shows the player's persistent record.
class PlayerDataDrawer : public DataDrawer<PlayerData> {
    PLATFORM_CLASS(PlayerDataDrawer, DataDrawer<PlayerData>)
};
PLATFORM_REGISTER(PlayerDataDrawer);

}  // namespace Vennor::Tools
