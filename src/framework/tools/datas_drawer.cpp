/*
 * Finds the player and game records in the Bootstrap's injection list and gives each a child
 * object whose view component keeps a plain pointer to the record, not a copy.
 */
#include "framework/tools/datas_drawer.h"

#include <stdexcept>
#include <string>

#include "framework/bootstrap.h"
#include "framework/tools/data_drawer.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_part.h"

namespace Vennor::Tools {

namespace {

/// The first object to inject whose class is exactly `T`.
template <typename T>
T& RequireRecord(const std::vector<platform::Object*>& items, const platform::Component& owner) {
    // The typeid test accepts only the exact class, so an object of a class derived from T is
    // passed over. Null entries are skipped first, since typeid on a null dereference throws
    // std::bad_typeid.
    for (platform::Object* item : items)
        if (item && typeid(*item) == typeid(T)) return static_cast<T&>(*item);
    throw std::out_of_range(platform::DescribePart(owner) + ": no " + std::string(T::kClassName) +
                            " among the Bootstrap's objects to inject");
}

}  // namespace

void DatasDrawer::Start() {
    Bootstrap* bootstrap = Bootstrap::Instance();
    if (!bootstrap)
        throw std::logic_error(platform::DescribePart(*this) + ": there is no Bootstrap");
    // Both lookups precede the first CreateChild, so a missing second record cannot leave a lone
    // view behind.
    PlayerData& player = RequireRecord<PlayerData>(bootstrap->itemsToInject, *this);
    GameData& game = RequireRecord<GameData>(bootstrap->itemsToInject, *this);
    Owner()
        .CreateChild(std::string(PlayerData::kClassName))
        .AddComponent<PlayerDataDrawer>()
        .SetData(&player);
    Owner()
        .CreateChild(std::string(GameData::kClassName))
        .AddComponent<GameDataDrawer>()
        .SetData(&game);
}

}  // namespace Vennor::Tools
