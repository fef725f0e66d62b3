/*
 * Gives carriers a default transfer that moves nothing, and ties each handle to a progress record
 * it can share with a routine.
 */
#include "carrying/storage.h"

#include <utility>

// Allocates an empty record because Progress() dereferences the pointer unchecked.
TransferHandle::TransferHandle() : progress_(std::make_shared<TransferProgress>()) {}

TransferHandle::TransferHandle(platform::RoutineHandle routine,
                               std::shared_ptr<TransferProgress> progress)
    : routine_(std::move(routine)), progress_(std::move(progress)) {}

TransferHandle Storage::Transfer(platform::GameObject& /*target*/, int /*count*/, float /*size*/) {
    return TransferHandle();
}
