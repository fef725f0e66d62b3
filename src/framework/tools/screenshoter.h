// Settings for taking screenshots at several resolutions during development.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_types.h"

namespace Vennor::Tools {

/// Screenshot settings kept with the scene. It has no behaviour of its own: the headless runner
/// and the renderer take screenshots.
class Screenshoter : public platform::Component {
    PLATFORM_CLASS(Screenshoter, platform::Component)
public:
    /// A width and height in pixels.
    struct Resolution {
        PLATFORM_RECORD(Resolution)
    public:
        int width = 0;
        int height = 0;

        static void DeclareFields(platform::FieldList<Resolution>& fields) {
            fields.Public("width", &Resolution::width).Public("height", &Resolution::height);
        }
    };

    /// The keyboard key that takes a screenshot, by its SDL name ("F12"). Scene data.
    std::string screenshotKey = "F12";
    /// The resolutions to take. Scene data.
    std::vector<Resolution> targetResolutions;
    /// The folder the screenshots go to. Scene data.
    std::string path;

    static void DeclareFields(platform::FieldList<Screenshoter>& fields) {
        fields.Public("screenshotKey", &Screenshoter::screenshotKey)
            .Public("targetResolutions", &Screenshoter::targetResolutions)
            .Public("path", &Screenshoter::path);
    }
};
PLATFORM_REGISTER(Screenshoter);

}  // namespace Vennor::Tools
