// A command that can be undone, for CommandProcessor.
#pragma once

namespace Vennor {

/// An action with its undo.
class ICommand {
public:
    virtual ~ICommand() = default;
    /// Performs the action.
    virtual void Execute() = 0;
    /// Reverts the action.
    virtual void Undo() = 0;
};

}  // namespace Vennor
