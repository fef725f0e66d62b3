// The layout of a JSON text, for tools that change single values and keep every other byte.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace app {

/// A JSON text (comments allowed, as content files may have them) with the byte range of every
/// value, and edits that replace ranges. Formatting, comments and key order outside the edited
/// ranges stay exactly as they were.
class JsonText {
public:
    /// One value of the text.
    struct Node {
        /// What the value is.
        enum class Kind { Object, Array, String, Number, Literal };
        Kind kind = Kind::Literal;
        /// Byte range of the value in the text.
        std::size_t begin = 0;
        std::size_t end = 0;
        /// The decoded key of an object's member; empty for any other value.
        std::string key;
        /// Members of an object, in text order.
        std::vector<Node> members;
        /// Elements of an array.
        std::vector<Node> elements;

        /// The member `name` of an object (the last one when a key repeats); null when absent.
        const Node* Member(std::string_view name) const;
    };

    /// Reads the layout of `text`; throws std::runtime_error with line and column when it is
    /// not JSON.
    explicit JsonText(std::string text);

    /// The original text.
    const std::string& Text() const { return text_; }
    /// The top-level value.
    const Node& Root() const { return root_; }
    /// The original bytes of `node`.
    std::string_view Source(const Node& node) const {
        return std::string_view(text_).substr(node.begin, node.end - node.begin);
    }

    /// Replaces the bytes of `node` by `replacement` in the edited text.
    void Replace(const Node& node, std::string replacement);
    /// Inserts `insertion` before byte `at` in the edited text.
    void Insert(std::size_t at, std::string insertion);
    /// Whether any edit was made.
    bool Edited() const { return !edits_.empty(); }
    /// The text with every edit applied. Edits must not overlap.
    std::string Result() const;

private:
    struct Edit {
        std::size_t begin;
        std::size_t end;
        std::string text;
    };

    std::string text_;
    Node root_;
    std::vector<Edit> edits_;
};

}  // namespace app
