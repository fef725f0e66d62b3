// A queue of executed commands that undoes them oldest first.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "framework/extensions/i_command.h"

namespace Vennor {

/// Executes commands and keeps them in a first-in-first-out queue: Undo reverts the oldest one
/// still queued, not the latest.
class CommandProcessor {
public:
    /// A processor with room for `maxCount` commands before it grows; not a limit.
    explicit CommandProcessor(int maxCount);

    /// Queues `command` at the end, then executes it.
    void Process(std::shared_ptr<ICommand> command);
    /// Removes the oldest queued command and undoes it; nothing when the queue is empty.
    void Undo();
    /// Number of queued commands.
    std::size_t Count() const { return commands.size() - head_; }

private:
    /// The queue: live entries from head_ on; the slots before it are already undone.
    std::vector<std::shared_ptr<ICommand>> commands;
    std::size_t head_ = 0;
};

}  // namespace Vennor
