/*
 * Edits values inside a JSON text and leaves the other bytes, comments and spacing included, as
 * they were. The constructor has Scanner walk the text once and build a tree of nodes that hold
 * byte offsets, not decoded values. Replace and Insert queue edits against those offsets. The text
 * itself is not touched, so the offsets hold however many edits are queued, and Result splices the
 * edits into a copy.
 */
#include "app/json_text.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/scene/assets.h"

namespace app {

namespace {

// Descends by recursion with at_ as the one position: Value and String leave it just past what
// they read. It keeps a reference to the text, which must outlive it.
class Scanner {
public:
    explicit Scanner(const std::string& text) : text_(text) {}

    JsonText::Node Document() {
        // A byte-order mark may open the text, as the JSON reader allows.
        if (text_.starts_with("\xEF\xBB\xBF")) at_ = 3;
        JsonText::Node root = Value(0);
        SkipSpace();
        if (at_ != text_.size()) Fail("unexpected text after the value");
        return root;
    }

private:
    [[noreturn]] void Fail(const std::string& what) const {
        const auto before =
            text_.begin() + static_cast<std::ptrdiff_t>(std::min(at_, text_.size()));
        const auto line = 1 + std::count(text_.begin(), before, '\n');
        // Looks for the newline before at_, not at it. For a brace, a newline, a space and an x,
        // an error at the x has at_ 3 and the newline at 1, so it is reported as 2:2. Columns
        // count bytes.
        const auto lineStart = text_.rfind('\n', at_ == 0 ? 0 : at_ - 1);
        const auto column = lineStart == std::string::npos || at_ == 0 ? at_ + 1 : at_ - lineStart;
        throw std::runtime_error(std::to_string(line) + ":" + std::to_string(column) + ": " + what);
    }

    // A NUL byte in the text looks like the end here; Document tells the two apart by comparing
    // at_ with the size.
    char Peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }

    void SkipSpace() {
        for (;;) {
            const char c = Peek();
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                ++at_;
            } else if (c == '/' && at_ + 1 < text_.size() && text_[at_ + 1] == '/') {
                // Where the JSON reader ends a line comment too: a carriage return or a NUL
                // byte ends it as a newline does.
                const auto lineEnd = text_.find_first_of(std::string_view("\n\r\0", 3), at_);
                at_ = lineEnd == std::string::npos ? text_.size() : lineEnd;
            } else if (c == '/' && at_ + 1 < text_.size() && text_[at_ + 1] == '*') {
                // The search starts after the two opening characters, so the star that opens the
                // comment cannot also close it.
                const auto close = text_.find("*/", at_ + 2);
                if (close == std::string::npos || text_.find('\0', at_) < close)
                    Fail("unterminated comment");
                at_ = close + 2;
            } else {
                return;
            }
        }
    }

    JsonText::Node Value(int depth) {
        SkipSpace();
        // Only an opening bracket is refused at the limit, a plain value is not: were the limit 2,
        // [[1]] would pass and [[[1]]] would fail. This also bounds the recursion.
        if (depth >= platform::AssetLibrary::kMaxJsonDepth && (Peek() == '{' || Peek() == '['))
            Fail("arrays and objects nest deeper than " +
                 std::to_string(platform::AssetLibrary::kMaxJsonDepth) + " levels");
        JsonText::Node node;
        node.begin = at_;
        const char c = Peek();
        if (c == '{') {
            node.kind = JsonText::Node::Kind::Object;
            ++at_;
            SkipSpace();
            if (Peek() == '}') {
                ++at_;
            } else {
                for (;;) {
                    SkipSpace();
                    if (Peek() != '"') Fail("expected a member name");
                    const JsonText::Node key = String();
                    SkipSpace();
                    if (Peek() != ':') Fail("expected ':' after a member name");
                    ++at_;
                    // The node spans the value alone; its key is kept as text, without offsets.
                    JsonText::Node& value = node.members.emplace_back(Value(depth + 1));
                    value.key = KeyText(key);
                    SkipSpace();
                    if (Peek() == ',') {
                        ++at_;
                        continue;
                    }
                    if (Peek() != '}') Fail("expected ',' or '}' in an object");
                    ++at_;
                    break;
                }
            }
        } else if (c == '[') {
            node.kind = JsonText::Node::Kind::Array;
            ++at_;
            SkipSpace();
            if (Peek() == ']') {
                ++at_;
            } else {
                for (;;) {
                    node.elements.push_back(Value(depth + 1));
                    SkipSpace();
                    if (Peek() == ',') {
                        ++at_;
                        continue;
                    }
                    if (Peek() != ']') Fail("expected ',' or ']' in an array");
                    ++at_;
                    break;
                }
            }
        } else if (c == '"') {
            return String();
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            node.kind = JsonText::Node::Kind::Number;
            while (at_ < text_.size() &&
                   std::string_view("+-.eE0123456789").find(text_[at_]) != std::string_view::npos)
                ++at_;
        } else {
            node.kind = JsonText::Node::Kind::Literal;
            for (const std::string_view word : {"true", "false", "null"})
                if (text_.compare(at_, word.size(), word) == 0) {
                    at_ += word.size();
                    node.end = at_;
                    return node;
                }
            Fail("expected a value");
        }
        node.end = at_;
        return node;
    }

    JsonText::Node String() {
        JsonText::Node node;
        node.kind = JsonText::Node::Kind::String;
        node.begin = at_;
        ++at_;
        for (;;) {
            if (at_ >= text_.size()) Fail("unterminated string");
            const char c = text_[at_++];
            if (c == '\\') {
                // Steps over the escaped character, so an escaped quote does not end the string.
                // When the text stops after a backslash this puts at_ one past the end, which the
                // check above catches and Fail clamps.
                ++at_;
            } else if (c == '"') {
                break;
            }
        }
        // Both quotes are inside the span, so a replacement for a string must bring its own.
        node.end = at_;
        return node;
    }

    /// The decoded text of a key; escapes are rare in keys, so the JSON library decodes them.
    std::string KeyText(const JsonText::Node& key) const {
        const std::string quoted = text_.substr(key.begin, key.end - key.begin);
        if (quoted.find('\\') == std::string::npos) return quoted.substr(1, quoted.size() - 2);
        try {
            return nlohmann::json::parse(quoted).get<std::string>();
        } catch (const nlohmann::json::exception&) {
            // An escape the library refuses leaves the key as it is written between its quotes.
            return quoted.substr(1, quoted.size() - 2);
        }
    }

    const std::string& text_;
    std::size_t at_ = 0;
};

}  // namespace

const JsonText::Node* JsonText::Node::Member(std::string_view name) const {
    // Searches backwards so that the last of several equal names wins, as when the JSON library
    // reads an object.
    for (auto it = members.rbegin(); it != members.rend(); ++it)
        if (it->key == name) return &*it;
    return nullptr;
}

JsonText::JsonText(std::string text) : text_(std::move(text)) {
    // The offsets refer to text_, so it must be in place before the scan and must not change
    // afterwards. A malformed text throws here.
    root_ = Scanner(text_).Document();
}

void JsonText::Replace(const Node& node, std::string replacement) {
    edits_.push_back({node.begin, node.end, std::move(replacement)});
}

void JsonText::Insert(std::size_t at, std::string insertion) {
    edits_.push_back({at, at, std::move(insertion)});
}

std::string JsonText::Result() const {
    std::vector<const Edit*> ordered;
    for (const Edit& edit : edits_) ordered.push_back(&edit);
    // Stable, so insertions at one spot keep the order they were queued in. An insertion at the
    // start of a replaced node must be queued before the replacement, or it counts as an overlap.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Edit* a, const Edit* b) { return a->begin < b->begin; });
    std::string result;
    std::size_t copied = 0;
    // Take [1,2] with the 1 (offsets 1 to 2) replaced by 10 and ",3" inserted at 4: this copies
    // "[", adds "10", copies ",2", adds ",3" and leaves "]" for the last append, giving [10,2,3].
    for (const Edit* edit : ordered) {
        if (edit->begin < copied) throw std::logic_error("overlapping edits of a JSON text");
        result.append(text_, copied, edit->begin - copied);
        result += edit->text;
        copied = edit->end;
    }
    result.append(text_, copied, std::string::npos);
    return result;
}

}  // namespace app
