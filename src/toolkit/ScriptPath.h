#pragma once

#include "toolkit/ScriptValue.h"

#include <string>
#include <string_view>

// Member and index paths over a script value, read the way the script
// engine reads them: name.member, name[0], name["key"], name['key'] and any
// chain of these, blanks allowed between the parts. Reading a member of
// null or undefined, a name other than the root's, or anything beyond plain
// paths is an error.
namespace fs {

class ScriptPathResult {
public:
    static ScriptPathResult Error() { return ScriptPathResult(); }
    static ScriptPathResult Of(const ScriptValue& stored);
    static ScriptPathResult Computed(ScriptValue value);

    bool ok() const { return ok_; }
    // The value reached; only when ok().
    const ScriptValue& value() const { return stored_ != nullptr ? *stored_ : computed_; }
    // The value inside the tree that was read, or nullptr for a value made
    // on the way (a length, one character of a text, undefined).
    const ScriptValue* stored() const { return stored_; }

private:
    bool ok_ = false;
    const ScriptValue* stored_ = nullptr;
    ScriptValue computed_;
};

// base[key] for a key that has already become text.
ScriptPathResult ScriptMemberOf(const ScriptValue& base, std::string_view key);

// Evaluates a path expression whose leading name must be rootName.
ScriptPathResult EvaluateScriptPath(const ScriptValue& root, std::string_view rootName,
                                    std::string_view expression);

// The path the session reads for a caller's path: a path beginning with the
// letters of rootName stays as it is when it already reads a value other
// than null or undefined; otherwise "" becomes rootName, "[..." rootName +
// path, and anything else rootName + "." + path.
std::string QualifyScriptPath(const ScriptValue& root, std::string_view rootName, std::string_view path);

} // namespace fs
