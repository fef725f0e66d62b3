// The command queue undoes the oldest command first.
#include "framework/extensions/command_processor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;

// Records each execution and undo in one shared list, so their relative order can be compared as a
// single sequence. Process runs a command at once and queues it; Undo takes from the front, so a
// command added later waits behind those still queued.
class Noted : public Vennor::ICommand {
public:
    Noted(std::string name, std::vector<std::string>& notes)
        : name_(std::move(name)), notes_(notes) {}
    void Execute() override { notes_.push_back("do " + name_); }
    void Undo() override { notes_.push_back("undo " + name_); }

private:
    std::string name_;
    std::vector<std::string>& notes_;
};

TEST(CommandProcessorTest, UndoRevertsTheOldestQueuedCommandFirst) {
    std::vector<std::string> notes;
    Vennor::CommandProcessor processor(1);

    processor.Process(std::make_shared<Noted>("A", notes));
    processor.Process(std::make_shared<Noted>("B", notes));
    processor.Undo();
    processor.Process(std::make_shared<Noted>("C", notes));
    processor.Undo();
    processor.Undo();
    // The queue is already empty here, and the extra undo must add no note.
    processor.Undo();

    EXPECT_THAT(notes, ElementsAre("do A", "do B", "undo A", "do C", "undo B", "undo C"));
    EXPECT_EQ(processor.Count(), 0u);
}

}  // namespace
