/*
 * Turns lines of JSON into timed SDL events, and SDL events back into such lines. On the way in,
 * ReadInputScript passes each line that is not blank to ParseLine, whose helpers throw a LineError
 * that the reader completes with the file name and line number. InputScriptPlayer, a module of the
 * engine, then feeds the sorted events out as game time reaches them. On the way out,
 * InputRecorder writes what InputScriptLine makes of an event. The two directions must agree on
 * member names, key names and the range of positions, or a recording cannot be played back.
 */
#include "app/input_script.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/printable_text.h"

namespace app {

namespace {

using nlohmann::json;

/// The reason a line is refused, to be prefixed with its file and line.
struct LineError {
    std::string what;
};

double Number(const json& line, const char* name) {
    const auto found = line.find(name);
    if (found == line.end()) throw LineError{"\"" + std::string(name) + "\" is missing"};
    if (!found->is_number() || !std::isfinite(found->get<double>()))
        throw LineError{"\"" + std::string(name) + "\" is not a number"};
    return found->get<double>();
}

void OnlyMembers(const json& line, std::initializer_list<const char*> allowed) {
    for (const auto& item : line.items()) {
        const std::string& key = item.key();
        if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; }))
            throw LineError{"unknown member \"" + platform::Printable(key) + "\""};
    }
}

// The range is checked before rounding down: at a size of 1280, 1279.9 becomes 1279 and 1280 is
// refused, as is -0.5, which would round to -1.
int Coordinate(const json& line, const char* name, int size) {
    const double value = Number(line, name);
    // Number has found the member by now, which line[name] relies on: a const json must not be
    // indexed by an absent key.
    if (value < 0.0 || value >= size)
        throw LineError{"\"" + std::string(name) + "\" " + line[name].dump() +
                        " is off the screen (0 to " + std::to_string(size - 1) + ")"};
    return static_cast<int>(std::floor(value));
}

SDL_Event PointerEvent(const json& line, const platform::ScreenSize& screen) {
    const json& kind = line["pointer"];
    // Zeroed, so "which" is 0 and not SDL_TOUCH_MOUSEID, and InputScriptLine keeps the event when
    // a scripted run is recorded.
    SDL_Event event{};
    if (kind == "up") {
        OnlyMembers(line, {"t", "pointer"});
        event.type = SDL_MOUSEBUTTONUP;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = SDL_RELEASED;
        return event;
    }
    if (kind != "down" && kind != "move")
        throw LineError{"\"pointer\" " + platform::Excerpt(kind.dump()) +
                        " is not \"down\", \"move\" or \"up\""};
    OnlyMembers(line, {"t", "pointer", "x", "y"});
    const int x = Coordinate(line, "x", screen.width);
    const int y = Coordinate(line, "y", screen.height);
    if (kind == "down") {
        event.type = SDL_MOUSEBUTTONDOWN;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = SDL_PRESSED;
        event.button.clicks = 1;
        event.button.x = x;
        event.button.y = y;
    } else {
        event.type = SDL_MOUSEMOTION;
        event.motion.x = x;
        event.motion.y = y;
    }
    return event;
}

SDL_Event KeyEvent(const json& line) {
    OnlyMembers(line, {"t", "key", "down"});
    const json& name = line["key"];
    // SDL gives SDL_SCANCODE_UNKNOWN for a name it does not know, so a wrong name and a value that
    // is not text end in the same error.
    const SDL_Scancode code = name.is_string()
                                  ? SDL_GetScancodeFromName(name.get<std::string>().c_str())
                                  : SDL_SCANCODE_UNKNOWN;
    if (code == SDL_SCANCODE_UNKNOWN)
        throw LineError{"\"key\" " + platform::Excerpt(name.dump()) + " is not a key name"};
    const auto down = line.find("down");
    if (down == line.end() || !down->is_boolean())
        throw LineError{"\"down\" must be true or false"};
    SDL_Event event{};
    event.type = *down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = *down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = code;
    event.key.keysym.sym = SDL_GetKeyFromScancode(code);
    return event;
}

ScriptedInput ParseLine(const std::string& text, const platform::ScreenSize& screen) {
    json line;
    try {
        line = json::parse(text);
    } catch (const json::parse_error&) {
        throw LineError{"not JSON: " + platform::Excerpt(text)};
    }
    if (!line.is_object()) throw LineError{"not an object: " + platform::Excerpt(text)};
    ScriptedInput input;
    input.time = Number(line, "t");
    if (input.time < 0.0) throw LineError{"\"t\" is negative"};
    const bool pointer = line.contains("pointer");
    // Equal answers mean both members or neither, so this one test refuses the two cases.
    if (pointer == line.contains("key")) throw LineError{"needs one of \"pointer\" or \"key\""};
    input.event = pointer ? PointerEvent(line, screen) : KeyEvent(line);
    return input;
}

// Lower case reads back, as SDL ignores case when it looks up a key name: "Left Shift" is written
// as "left shift".
std::string KeyName(SDL_Scancode code) {
    std::string name = SDL_GetScancodeName(code);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

/// Recorded lines keep the members in the documented order: "t" first.
using RecordedLine = nlohmann::ordered_json;

RecordedLine PointerLine(double time, const char* kind, int x, int y) {
    return {{"t", time}, {"pointer", kind}, {"x", x}, {"y", y}};
}

// SDL reports finger positions as a share of the window, 0 to 1. At a size of 1280, 0.5 gives
// pixel 640, and 1.0 gives 1280, which the clamp brings to 1279, the last pixel Coordinate
// accepts. The size must be at least 1.
int FingerPixel(float position, int size) {
    return std::clamp(static_cast<int>(std::floor(position * static_cast<float>(size))), 0,
                      size - 1);
}

}  // namespace

std::vector<ScriptedInput> ReadInputScript(const std::filesystem::path& file,
                                           const platform::ScreenSize& screen) {
    std::ifstream in(file);
    const std::string name = platform::Printable(file.string());
    if (!in) throw InputScriptError("input script " + name + " cannot be opened");
    std::vector<ScriptedInput> events;
    std::string text;
    // Blank lines are counted as well, so the number in a message matches the file.
    for (int number = 1; std::getline(in, text); ++number) {
        if (std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); }))
            continue;
        try {
            ScriptedInput input = ParseLine(text, screen);
            // Equal times are allowed and keep the order of the file. InputScriptPlayer needs the
            // list sorted, since it stops at the first event that is not yet due.
            if (!events.empty() && input.time < events.back().time)
                throw LineError{"\"t\" " + json(input.time).dump() + " is before the line above"};
            events.push_back(input);
        } catch (const LineError& error) {
            throw InputScriptError(name + " line " + std::to_string(number) + ": " + error.what);
        }
    }
    // getline stops the same way at the end of the file and on a read error; bad() tells the
    // second apart, so a half-read script is not played.
    if (in.bad()) throw InputScriptError("input script " + name + " cannot be read");
    return events;
}

std::optional<std::string> InputScriptLine(double time, const SDL_Event& event,
                                           const platform::ScreenSize& screen) {
    RecordedLine line;
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL can report a touch both as a finger event and as a mouse event marked
            // SDL_TOUCH_MOUSEID. Only the finger event is recorded, or a replay would press twice.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                return std::nullopt;
            line = event.type == SDL_MOUSEBUTTONDOWN
                       ? PointerLine(time, "down", event.button.x, event.button.y)
                       : RecordedLine{{"t", time}, {"pointer", "up"}};
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            line = PointerLine(time, "move", event.motion.x, event.motion.y);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
            line = PointerLine(time, event.type == SDL_FINGERDOWN ? "down" : "move",
                               FingerPixel(event.tfinger.x, screen.width),
                               FingerPixel(event.tfinger.y, screen.height));
            break;
        case SDL_FINGERUP:
            line = {{"t", time}, {"pointer", "up"}};
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (event.key.repeat || event.key.keysym.scancode == SDL_SCANCODE_UNKNOWN)
                return std::nullopt;
            line = {{"t", time},
                    {"key", KeyName(event.key.keysym.scancode)},
                    {"down", event.type == SDL_KEYDOWN}};
            break;
        default:
            return std::nullopt;
    }
    // dump writes a double with enough digits to read back as the same value, so a replayed time
    // is not shifted.
    return line.dump();
}

InputScriptPlayer::InputScriptPlayer(platform::Engine& engine, std::vector<ScriptedInput> events,
                                     std::function<void(const SDL_Event&)> feed)
    : engine_(engine), events_(std::move(events)), feed_(std::move(feed)) {
    // The destructor calls the engine again, so the engine must outlive the player.
    engine_.AddModule(*this);
}

InputScriptPlayer::~InputScriptPlayer() {
    engine_.RemoveModule(*this);
}

// Feeds as many events as have come due: with script times 1.50 and 1.55, a frame at 1.6 that
// follows one at 1.4 feeds both, in order. next_ moves on before feed_ is called, so an event is
// not fed again if feed_ throws.
void InputScriptPlayer::BeginFrame() {
    // The same slack as the session's time limit: a time summed from frame steps may fall a
    // rounding short of the number written in the script.
    const double now = engine_.GetTime().time + 1e-9;
    while (next_ < events_.size() && events_[next_].time <= now) feed_(events_[next_++].event);
}

InputRecorder::InputRecorder(const std::filesystem::path& file) : file_(file), out_(file) {
    if (!out_)
        throw InputScriptError("input record " + platform::Printable(file.string()) +
                               " cannot be written");
}

void InputRecorder::Write(double time, const SDL_Event& event, const platform::ScreenSize& screen) {
    const std::optional<std::string> line = InputScriptLine(time, event, screen);
    if (!line) return;
    out_ << *line << '\n';
    out_.flush();
}

}  // namespace app
