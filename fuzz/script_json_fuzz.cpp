// Feeds arbitrary bytes to the script-value reader as a service answer and
// as a path, and checks what must hold for every input.
#include "FuzzChecks.h"
#include "toolkit/ScriptJson.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // A zero byte splits the input into the answer and a path.
    const auto [text, path] = fuzz::SplitAtZero(input);

    for (const bool plain : {false, true}) {
        fs::ScriptJson json;
        const bool parsed = json.Parse(text, plain);
        const std::string whole = json.ToText();
        Require(!parsed || !whole.empty());

        // The JSON text of any value reads back as the same value, unless a
        // stored U+2400 turned into a backslash on the way out.
        if (!whole.empty() && text.find("\xE2\x90\x80") == std::string_view::npos) {
            fs::ScriptJson again;
            again.Parse(whole, true);
            Require(again.ToText() == whole);
        }

        const int count = json.CountAt(path);
        Require(count >= 0);
        json.TextAt(path);
        const std::string jsonAtPath = json.TextAt(path, true);
        for (int i = -1; i <= count && i < 8; ++i) {
            const fs::ScriptJson item = json.ItemAt(i, path);
            item.ToText();
            item.TextAt("[0]");
            item.CountAt();
        }
    }
    return 0;
}
