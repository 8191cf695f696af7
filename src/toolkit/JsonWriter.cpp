/*
 * Serialises a subtree of a JsonTree without recursion, using a stack of open containers in place
 * of the call stack; each entry holds the index of its next child. writeValue writes a scalar at
 * once, or writes a container's opening bracket and pushes the container. The loop takes the
 * innermost open container and writes a separator, the indentation and, for objects, the child's
 * key before each child. After the last child it closes and pops the container.
 */
#include "toolkit/JsonWriter.h"

#include <utility>
#include <vector>

namespace fs {

namespace {

void WriteString(std::string_view text, bool escape, std::string& out) {
    out.push_back('"');
    if (!escape) {
        out.append(text);
        out.push_back('"');
        return;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    char previous = '\0';
    for (const char c : text) {
        // `before` holds the previous source character, which decides below how an LF is written.
        const char before = std::exchange(previous, c);
        switch (c) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '\b':
            out.append("\\b");
            break;
        case '\f':
            out.append("\\f");
            break;
        case '\n':
            // Read back, "\n" gives CR LF unless a CR stands before it.
            out.append(before == '\r' ? "\\n" : "\\u000a");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\t':
            out.append("\\t");
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                out.append("\\u00");
                out.push_back(kHex[(c >> 4) & 0x0F]);
                out.push_back(kHex[c & 0x0F]);
            } else {
                out.push_back(c);
            }
        }
    }
    out.push_back('"');
}

void NewLine(bool pretty, std::size_t depth, std::string& out) {
    if (pretty) {
        out.push_back('\n');
        // Four spaces per open level.
        out.append(depth * 4, ' ');
    }
}

} // namespace

void WriteJson(const JsonTree& tree, JsonNodeId id, JsonFormat format, std::string& out) {
    struct Level {
        JsonNodeId node;
        std::uint32_t next;
    };
    std::vector<Level> open;

    // Writes a scalar whole, or the opening of a container (pushed on `open`).
    const auto writeValue = [&](JsonNodeId value) {
        const JsonNode& node = tree.nodes[value];
        switch (node.type) {
        case JsonType::String:
            WriteString(tree.TextOf(node.value), format.escapeStrings, out);
            return;
        case JsonType::Array:
        case JsonType::Object:
            out.push_back(node.type == JsonType::Array ? '[' : '{');
            // An empty container closes at once and is never pushed, so it is written as [] or {}
            // with no line break inside.
            if (tree.ContainerOf(value).count == 0) {
                out.push_back(node.type == JsonType::Array ? ']' : '}');
            } else {
                open.push_back({value, 0});
            }
            return;
        case JsonType::Null:
        case JsonType::Bool:
        case JsonType::Double:
        case JsonType::Integer: {
            // Only a non-finite number set from a value has no text.
            const std::string_view raw = tree.TextOf(node.value);
            out.append(raw.empty() ? std::string_view("null") : raw);
            return;
        }
        }
    };

    writeValue(id);
    while (!open.empty()) {
        const Level level = open.back();
        const JsonNode& node = tree.nodes[level.node];
        const JsonContainer& children = tree.ContainerOf(level.node);
        if (level.next == children.count) {
            // Popping before the line break indents the closing bracket one level less than the
            // children: the children of a top-level array get four spaces, and its bracket gets
            // none.
            open.pop_back();
            NewLine(format.pretty, open.size(), out);
            out.push_back(node.type == JsonType::Array ? ']' : '}');
            continue;
        }
        if (level.next > 0) {
            out.push_back(',');
        }
        NewLine(format.pretty, open.size(), out);
        const JsonNodeId child = tree.slots[children.begin + level.next];
        // The counter advances before writeValue runs, because writeValue may push a child
        // container and make open.back() refer to that child instead.
        open.back().next = level.next + 1;
        if (node.type == JsonType::Object) {
            WriteString(tree.KeyOf(child), format.escapeStrings, out);
            out.append(format.pretty ? ": " : ":");
        }
        writeValue(child);
    }
}

} // namespace fs
