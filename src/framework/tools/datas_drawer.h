// Creates the development views of the two records under its object.
#pragma once

#include "framework/start_order.h"
#include "platform/core/component.h"
#include "platform/core/field_types.h"

namespace Vennor::Tools {

/// At start-up, creates a child "PlayerData" with a PlayerDataDrawer and a child "GameData"
/// with a GameDataDrawer, showing the records of the Bootstrap's injection list.
class DatasDrawer : public platform::Component {
    PLATFORM_CLASS(DatasDrawer, platform::Component)
public:
    /// After the Bootstrap, which puts the records into its injection list.
    static constexpr int kStartOrder = StartOrder::kDatasDrawer;

    /// Creates the two views. Throws std::out_of_range (creating nothing) when a record is not
    /// among the objects to inject, std::logic_error without a Bootstrap.
    void Start() override;
};
PLATFORM_REGISTER(DatasDrawer);

}  // namespace Vennor::Tools
