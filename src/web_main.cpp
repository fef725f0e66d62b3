// Entry point of the game in a web browser: the level played on the page's canvas.
//
// The page (web/index.html) loads this program; web/data_folder.js has mounted the data folder
// /data and loaded its stored files before main runs. main sets the session up and returns; from
// then on the browser calls one frame of it per displayed frame (platform/browser_main_loop.cpp).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include "app/game_session.h"
#include "app/page_status.h"
#include "platform/storage/sqlite_key_value_store.h"

namespace {

/// The running game; it lives as long as the page.
std::unique_ptr<app::GameSession> session;
/// The last status handed to the page; the text must outlive the call that returns it.
std::string statusText = "null";

/// The canvas's size on the page, in device pixels.
void CanvasSize(app::PlayOptions& options) {
    double width = 0.0;
    double height = 0.0;
    if (emscripten_get_element_css_size("#canvas", &width, &height) != EMSCRIPTEN_RESULT_SUCCESS)
        return;
    const double density = emscripten_get_device_pixel_ratio();
    const auto pixels = [density](double size) {
        return std::clamp(static_cast<int>(std::lround(size * density)), app::kMinWindowSize,
                          app::kMaxWindowSize);
    };
    options.width = pixels(width);
    options.height = pixels(height);
}

}  // namespace

/// The page's read-only look at the game (app::PageStatus) as JSON text; "null" before the game
/// has started.
extern "C" EMSCRIPTEN_KEEPALIVE const char* prospector_status() {
    statusText = session ? app::PageStatus::Describe(session->GetEngine()).dump() : "null";
    return statusText.c_str();
}

int main() {
    app::PlayOptions options;
    options.contentDir = "/content";
    options.dataDir = "/data";
    CanvasSize(options);
    try {
        session = std::make_unique<app::GameSession>(options, std::cout);
    } catch (const std::exception& error) {
        std::cerr << "prospector: " << error.what() << std::endl;
        EM_ASM(
            {
                if (Module.onStartFailed) Module.onStartFailed(UTF8ToString($0));
            },
            error.what());
        return 1;
    }
    // The database lives in the page's memory: every commit is copied to the browser's storage.
    auto& store = dynamic_cast<platform::SqliteKeyValueStore&>(
        session->GetEngine().Service<platform::KeyValueStore>());
    store.AfterCommit([] { EM_ASM(Module.syncDataFolder();); });
    store.Sync();
    // Returns before the first frame: the page's animation frames run the session from here on.
    return session->Run();
}
