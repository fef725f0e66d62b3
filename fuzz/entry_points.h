// The places where outside input enters the game, each as one function that takes one input
// and checks what must hold for every input. The libFuzzer targets call them with generated
// inputs; the test suite replays the inputs kept under fuzz/regressions/ through them.
//
// An input may be refused (that is what most generated inputs are), but only with the error
// each reader documents. Anything else -- another exception, a broken round trip, a record
// lost -- throws Finding; crashes and undefined behaviour are left to the sanitizers.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

/// A property that must hold for every input did not hold for this one.
class Finding : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

/// The stored text of the player record: decoded (Base64 and record bytes), encoded again and
/// compared, then read by the start-up load from a store that holds it. The only error is
/// SaveFormatError, and a text the load cannot read is kept aside whole.
void StoredText(std::span<const std::uint8_t> input);

/// Raw record bytes through the record decoder: a record it reads is written and read back to
/// the same members and the same bytes.
void RecordBytes(std::span<const std::uint8_t> input);

/// A scene text loaded into a fresh engine with the headless services (memory storage,
/// recording analytics, counting haptics, physics, input) and stepped a few frames, each drawn
/// as far as a frame goes without OpenGL (the shapes gathered, the UI laid out and its text
/// set). The only error of the load is ContentError. The content's template and asset files
/// are read once and kept for every later input.
void SceneText(std::span<const std::uint8_t> input);

/// An asset text checked with the content folder's other assets (`assets check`), then
/// through `assets regen`: a second regeneration of what the first wrote changes nothing.
void AssetText(std::span<const std::uint8_t> input);

/// Command-line words, one per line: parsed as `prospector`'s command line, and applied as
/// `save set` assignments to a stored record, which is either stored whole or left as it was.
void CommandLine(std::span<const std::uint8_t> input);

/// One entry point by the name of its target and its folders under fuzz/.
struct EntryPoint {
    /// "stored_text", "record_bytes", "scene_text", "asset_text", "command_line".
    std::string_view name;
    void (*run)(std::span<const std::uint8_t> input);
};

/// Every entry point.
const std::vector<EntryPoint>& EntryPoints();

/// Readies the process for many inputs: silences the log (a refused input writes a line, and
/// millions of them only slow the fuzzer down).
void QuietLog();

}  // namespace fuzz
