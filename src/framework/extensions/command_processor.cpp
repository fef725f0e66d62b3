#include "framework/extensions/command_processor.h"

#include <algorithm>

namespace Vennor {

CommandProcessor::CommandProcessor(int maxCount) {
    commands.reserve(static_cast<std::size_t>(std::max(maxCount, 0)));
}

void CommandProcessor::Process(std::shared_ptr<ICommand> command) {
    commands.push_back(command);
    command->Execute();
}

void CommandProcessor::Undo() {
    if (Count() == 0) return;
    std::shared_ptr<ICommand> oldest = std::move(commands[head_++]);
    // Once everything queued is undone the storage is reused from the front.
    if (head_ == commands.size()) {
        commands.clear();
        head_ = 0;
    }
    oldest->Undo();
}

}  // namespace Vennor
