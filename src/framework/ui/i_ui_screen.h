// The interface of screens: shown and hidden as a whole.
#pragma once

namespace Vennor {

/// A UI panel shown or hidden as a whole.
class IUIScreen {
public:
    virtual ~IUIScreen() = default;
    /// Shows the screen.
    virtual void Open() = 0;
    /// Hides the screen.
    virtual void Close() = 0;
};

}  // namespace Vennor
