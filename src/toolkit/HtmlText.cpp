/*
 * Parses an HTML fragment with Gumbo in body context and renders the text a reader would see.
 * RenderText walks the parse tree with an explicit stack and visits each element twice: on entry
 * it skips dropped or hidden subtrees, handles <br>, asks for a line break before blocks and
 * pushes the children; on leaving it asks for a break after blocks or writes a tab after a cell.
 * TextBuilder holds pending-break and pending-space flags, so breaks and spaces reach the output
 * only when visible content follows. A depth counter of open preformatted elements decides whether
 * text collapses or stays as written.
 */
#include "toolkit/HtmlText.h"

#include <gumbo.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace fs {
namespace {

// Elements whose whole subtree is skipped on entry: neither their children nor a leaving frame is
// pushed, so they add no text, breaks or tabs.
bool IsDropped(GumboTag tag) {
    switch (tag) {
    case GUMBO_TAG_HEAD:
    case GUMBO_TAG_TITLE:
    case GUMBO_TAG_BASE:
    case GUMBO_TAG_LINK:
    case GUMBO_TAG_META:
    case GUMBO_TAG_STYLE:
    case GUMBO_TAG_SCRIPT:
    case GUMBO_TAG_NOSCRIPT:
    case GUMBO_TAG_TEMPLATE:
    case GUMBO_TAG_IFRAME:
    case GUMBO_TAG_NOEMBED:
    case GUMBO_TAG_NOFRAMES:
    case GUMBO_TAG_TEXTAREA:
    case GUMBO_TAG_SELECT:
    case GUMBO_TAG_DATALIST:
    case GUMBO_TAG_PARAM:
        return true;
    default:
        return false;
    }
}

// These ask for a break on entry and again on leaving; TextBuilder merges repeated requests, so
// "</p><div>" still yields one break.
bool IsBlock(GumboTag tag) {
    switch (tag) {
    case GUMBO_TAG_HTML:
    case GUMBO_TAG_BODY:
    case GUMBO_TAG_ADDRESS:
    case GUMBO_TAG_ARTICLE:
    case GUMBO_TAG_ASIDE:
    case GUMBO_TAG_BLOCKQUOTE:
    case GUMBO_TAG_CAPTION:
    case GUMBO_TAG_CENTER:
    case GUMBO_TAG_DD:
    case GUMBO_TAG_DETAILS:
    case GUMBO_TAG_DIR:
    case GUMBO_TAG_DIV:
    case GUMBO_TAG_DL:
    case GUMBO_TAG_DT:
    case GUMBO_TAG_FIELDSET:
    case GUMBO_TAG_FIGCAPTION:
    case GUMBO_TAG_FIGURE:
    case GUMBO_TAG_FOOTER:
    case GUMBO_TAG_FORM:
    case GUMBO_TAG_FRAMESET:
    case GUMBO_TAG_H1:
    case GUMBO_TAG_H2:
    case GUMBO_TAG_H3:
    case GUMBO_TAG_H4:
    case GUMBO_TAG_H5:
    case GUMBO_TAG_H6:
    case GUMBO_TAG_HEADER:
    case GUMBO_TAG_HGROUP:
    case GUMBO_TAG_HR:
    case GUMBO_TAG_LEGEND:
    case GUMBO_TAG_LI:
    case GUMBO_TAG_LISTING:
    case GUMBO_TAG_MAIN:
    case GUMBO_TAG_MENU:
    case GUMBO_TAG_NAV:
    case GUMBO_TAG_OL:
    case GUMBO_TAG_OPTGROUP:
    case GUMBO_TAG_OPTION:
    case GUMBO_TAG_P:
    case GUMBO_TAG_PLAINTEXT:
    case GUMBO_TAG_PRE:
    case GUMBO_TAG_SECTION:
    case GUMBO_TAG_SUMMARY:
    case GUMBO_TAG_TABLE:
    case GUMBO_TAG_TBODY:
    case GUMBO_TAG_TFOOT:
    case GUMBO_TAG_THEAD:
    case GUMBO_TAG_TR:
    case GUMBO_TAG_UL:
    case GUMBO_TAG_XMP:
        return true;
    default:
        return false;
    }
}

// Each of these is also a block, so it both breaks lines and raises preformattedDepth; nested ones
// each count, and text stays preformatted until the outermost one closes.
bool IsPreformatted(GumboTag tag) {
    return tag == GUMBO_TAG_PRE || tag == GUMBO_TAG_LISTING || tag == GUMBO_TAG_XMP ||
           tag == GUMBO_TAG_PLAINTEXT;
}

bool IsCell(const GumboNode* node) {
    // The type must be checked first because v is a union and only elements carry a tag.
    return node->type == GUMBO_NODE_ELEMENT &&
           (node->v.element.tag == GUMBO_TAG_TD || node->v.element.tag == GUMBO_TAG_TH);
}

bool IsHtmlBlank(char c) {
    // Unlike std::isspace, this set leaves out the vertical tab.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// An inline style saying "display: none" in any spacing or case.
bool StyleHidesElement(const char* style) {
    // Drops every blank and lowercases the rest, so "Display : NONE" becomes "display:none".
    std::string compact;
    for (const char* c = style; *c != '\0'; ++c) {
        if (!IsHtmlBlank(*c)) {
            compact.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*c))));
        }
    }
    std::size_t at = compact.find("display:none");
    while (at != std::string::npos) {
        const std::size_t end = at + std::strlen("display:none");
        // A match counts only as a whole declaration, at the start or after ';' or '{', and ending
        // at the end, ';' or '!'. "color:red;display:none!important" matches, while
        // "xdisplay:none" does not.
        const bool startsDeclaration = at == 0 || compact[at - 1] == ';' || compact[at - 1] == '{';
        const bool endsDeclaration = end == compact.size() || compact[end] == ';' || compact[end] == '!';
        if (startsDeclaration && endsDeclaration) {
            return true;
        }
        // Searching again from the next position lets a later whole declaration be found after a
        // partial match.
        at = compact.find("display:none", at + 1);
    }
    return false;
}

bool IsHidden(const GumboNode* node) {
    // Reads v.element, so callers pass only element nodes; the hidden attribute counts whatever
    // its value.
    const GumboVector* attributes = &node->v.element.attributes;
    if (gumbo_get_attribute(attributes, "hidden") != nullptr) {
        return true;
    }
    const GumboAttribute* style = gumbo_get_attribute(attributes, "style");
    return style != nullptr && StyleHidesElement(style->value);
}

// The last cell of a row has no later td or th under the same parent and so gets no trailing tab;
// other siblings such as whitespace text are passed over.
bool HasLaterCellSibling(const GumboNode* node) {
    const GumboNode* parent = node->parent;
    if (parent == nullptr || parent->type != GUMBO_NODE_ELEMENT) {
        return false;
    }
    const GumboVector& siblings = parent->v.element.children;
    for (unsigned i = node->index_within_parent + 1; i < siblings.length; ++i) {
        if (IsCell(static_cast<const GumboNode*>(siblings.data[i]))) {
            return true;
        }
    }
    return false;
}

// Builds the text line by line with the collapsing rules of rendered text.
class TextBuilder {
public:
    // Dropping the pending space removes blanks before a block boundary, so "a <div>" gives "a"
    // with no trailing space.
    void RequestLineBreak() {
        spacePending_ = false;
        if (lineHasContent_) {
            breakPending_ = true;
        }
    }

    // Unlike RequestLineBreak, this always writes, even on an empty line, which is how "<br><br>"
    // keeps an empty line.
    void ForceLineBreak() {
        FlushBreak();
        text_ += "\r\n";
        EndLine();
    }

    // The tab counts as content, so a later block still breaks the line, and setting segmentStart_
    // removes blanks at the start of the next cell.
    void CellSeparator() {
        spacePending_ = false;
        FlushBreak();
        text_.push_back('\t');
        lineHasContent_ = true;
        segmentStart_ = true;
    }

    void FlowText(const char* text) {
        for (const char* c = text; *c != '\0'; ++c) {
            if (IsHtmlBlank(*c)) {
                spacePending_ = true;
                continue;
            }
            // A requested break is written only here, just before a visible character, so blocks
            // at the very end leave no trailing line break.
            FlushBreak();
            if (spacePending_ && !segmentStart_) {
                text_.push_back(' ');
            }
            spacePending_ = false;
            text_.push_back(*c);
            lineHasContent_ = true;
            segmentStart_ = false;
        }
    }

    void PreformattedText(const char* text) {
        for (const char* c = text; *c != '\0'; ++c) {
            // Dropping CR and turning LF into a forced break makes both "\r\n" and "\n" come out
            // as one "\r\n"; spaces and tabs are kept as they are.
            if (*c == '\r') {
                continue;
            }
            if (*c == '\n') {
                ForceLineBreak();
                continue;
            }
            FlushBreak();
            if (spacePending_ && !segmentStart_) {
                text_.push_back(' ');
            }
            spacePending_ = false;
            text_.push_back(*c);
            lineHasContent_ = true;
            segmentStart_ = false;
        }
    }

    // Moves the text out, leaving the builder empty.
    std::string Take() { return std::move(text_); }

private:
    void FlushBreak() {
        if (breakPending_) {
            text_ += "\r\n";
            EndLine();
        }
    }

    void EndLine() {
        breakPending_ = false;
        spacePending_ = false;
        lineHasContent_ = false;
        segmentStart_ = true;
    }

    // breakPending_ is a requested break not yet written; spacePending_ is a collapsed run of
    // blanks not yet written; lineHasContent_ stops break requests on an empty line; segmentStart_
    // marks the start of a line or cell, where a pending space is dropped.
    std::string text_;
    bool breakPending_ = false;
    bool spacePending_ = false;
    bool lineHasContent_ = false;
    bool segmentStart_ = true;
};

// leaving is false for the first visit of a node and true for the visit after all of its children
// have been handled.
struct Frame {
    const GumboNode* node;
    bool leaving;
};

// Walks the tree without recursion: a page can nest elements far deeper
// than the stack would allow.
std::string RenderText(const GumboNode* top) {
    TextBuilder builder;
    int preformattedDepth = 0;
    std::vector<Frame> stack{{top, false}};
    while (!stack.empty()) {
        // Copied before pop_back, which would invalidate a reference to the back element.
        const Frame frame = stack.back();
        stack.pop_back();
        const GumboNode* node = frame.node;
        switch (node->type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA:
            // Whitespace nodes take the same path; in flowing text they only set the pending
            // space.
            if (preformattedDepth > 0) {
                builder.PreformattedText(node->v.text.text);
            } else {
                builder.FlowText(node->v.text.text);
            }
            continue;
        case GUMBO_NODE_ELEMENT:
            break;
        default:
            continue; // comments, documents, template contents
        }
        const GumboTag tag = node->v.element.tag;
        // Leaving frames exist only for elements that passed the drop and hidden checks, so each
        // decrement matches an earlier increment.
        if (frame.leaving) {
            if (IsPreformatted(tag)) {
                --preformattedDepth;
            }
            if (IsBlock(tag)) {
                builder.RequestLineBreak();
            } else if (IsCell(node) && HasLaterCellSibling(node)) {
                builder.CellSeparator();
            }
            continue;
        }
        // No leaving frame is pushed for a skipped element, so a hidden cell adds no tab and a
        // hidden block adds no break.
        if (IsDropped(tag) || IsHidden(node)) {
            continue;
        }
        if (tag == GUMBO_TAG_BR) {
            builder.ForceLineBreak();
            continue;
        }
        if (IsBlock(tag)) {
            builder.RequestLineBreak();
        }
        if (IsPreformatted(tag)) {
            ++preformattedDepth;
        }
        // Pushed under the children so that it pops only after the whole subtree is done.
        stack.push_back({node, true});
        const GumboVector& children = node->v.element.children;
        // Children go in last to first, so the first child pops first and the text keeps document
        // order.
        for (unsigned i = children.length; i > 0; --i) {
            stack.push_back({static_cast<const GumboNode*>(children.data[i - 1]), false});
        }
    }
    return builder.Take();
}

} // namespace

std::string HtmlToPlainText(std::string_view html) {
    GumboOptions options = kGumboDefaultOptions;
    // Body context makes the parser treat the input as the contents of a body element.
    options.fragment_context = GUMBO_TAG_BODY;
    options.fragment_namespace = GUMBO_NAMESPACE_HTML;
    options.max_errors = 0;
    GumboOutput* output = gumbo_parse_with_options(&options, html.data(), html.size());
    if (output == nullptr) {
        return std::string();
    }
    // The nodes and their text belong to output, so rendering must finish before
    // gumbo_destroy_output frees them.
    std::string text = RenderText(output->root);
    gumbo_destroy_output(&options, output);
    return text;
}

} // namespace fs
