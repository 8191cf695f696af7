/*
 * Keeps a parsed answer as an immutable ScriptValue behind a shared pointer and answers reads by
 * JavaScript paths under the name "da". Parse chooses EvaluateAssignment or EvaluateEvalCall.
 * Every read qualifies its path with QualifyScriptPath before EvaluateScriptPath. Text results
 * pass through RestoreBackslashes. ItemAt either shares a subtree of the same root or rebuilds the
 * element by parsing its JSON text.
 */
#include "toolkit/ScriptJson.h"

#include "toolkit/ScriptEvaluation.h"
#include "toolkit/ScriptPath.h"
#include "toolkit/ScriptValueText.h"

#include <limits>

namespace fs {
namespace {

constexpr std::string_view kVariableName = "da";

// Texts stored through the session carry U+2400 for each backslash, and
// every read turns it back; a read of parsed data does the same.
std::string RestoreBackslashes(std::string text) {
    // Each occurrence of kScriptBackslashStandIn becomes one backslash. The search resumes one
    // byte after the inserted backslash, so replaced text is never matched again.
    std::size_t at = text.find(kScriptBackslashStandIn);
    while (at != std::string::npos) {
        text.replace(at, kScriptBackslashStandIn.size(), "\\");
        at = text.find(kScriptBackslashStandIn, at + 1);
    }
    return text;
}

ScriptPathResult Read(const ScriptValue& root, std::string_view path) {
    return EvaluateScriptPath(root, kVariableName, QualifyScriptPath(root, kVariableName, path));
}

std::string JsonTextOf(const ScriptValue& value) {
    std::optional<std::string> json = ScriptStringify(value);
    // Where ScriptStringify gives nothing (undefined, per the header), the text is empty.
    return json ? RestoreBackslashes(std::move(*json)) : std::string();
}

} // namespace

ScriptJson::ScriptJson() : root_(std::make_shared<const ScriptValue>(ScriptValue::Object())) {}

bool ScriptJson::Parse(std::string_view text, bool plain) {
    std::optional<ScriptValue> value = plain ? EvaluateAssignment(text) : EvaluateEvalCall(text);
    // The previous root is replaced even on failure. A failed evaluation leaves null, while a text
    // such as "undefined" leaves undefined; both return false.
    root_ = std::make_shared<const ScriptValue>(value ? std::move(*value) : ScriptValue::Null());
    return !root_->IsNullish();
}

int ScriptJson::CountAt(std::string_view path) const {
    const ScriptPathResult found = Read(*root_, path);
    // A missing path or any non-array gives 0.
    if (!found.ok() || found.value().type != ScriptType::Array) {
        return 0;
    }
    const std::size_t count = found.value().items.size();
    // Clamps element counts above the int range to int's maximum.
    return count > static_cast<std::size_t>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                             : static_cast<int>(count);
}

std::string ScriptJson::TextAt(std::string_view path, bool asJson) const {
    const ScriptPathResult found = Read(*root_, path);
    if (!found.ok()) {
        return std::string();
    }
    if (asJson) {
        return JsonTextOf(found.value());
    }
    // ScriptToString gives nothing for null, undefined or an error, which becomes empty text.
    std::optional<std::string> text = ScriptToString(found.value());
    return text ? RestoreBackslashes(std::move(*text)) : std::string();
}

ScriptJson ScriptJson::ItemAt(int index, std::string_view path) const {
    // The index is appended in brackets to the qualified path, so index 3 under "rows" reads the
    // qualified "rows" path followed by "[3]".
    const std::string element =
        QualifyScriptPath(*root_, kVariableName, path) + "[" + std::to_string(index) + "]";
    const ScriptPathResult found = EvaluateScriptPath(*root_, kVariableName, element);
    const ScriptValue* stored = found.ok() ? found.stored() : nullptr;
    // Only arrays and objects flagged as surviving a JSON round trip are shared. Other values go
    // through their JSON text so the result matches a fresh parse.
    if (stored != nullptr && (stored->type == ScriptType::Array || stored->type == ScriptType::Object) &&
        stored->sameAfterJsonRoundTrip) {
        // Its JSON text would parse back to the same value: share it instead
        // of writing and reading it again.
        return ScriptJson(std::shared_ptr<const ScriptValue>(root_, stored));
    }
    // An unreachable element gives empty text, which EvaluateEvalCall reads as undefined, so the
    // item holds undefined. Parse's result is not needed here.
    ScriptJson item;
    item.Parse(found.ok() ? JsonTextOf(found.value()) : std::string());
    return item;
}

std::string ScriptJson::ToText() const {
    return JsonTextOf(*root_);
}

} // namespace fs
