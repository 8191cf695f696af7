#include "fund/MarketListScan.h"

#include "fund/CallbackWrapper.h"
#include "fund/MarketListMembers.h"
#include "toolkit/FlatViewSet.h"
#include "toolkit/JsonValueText.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <thread>

namespace fs {

namespace {

constexpr int kEntryMembers = 32;
// Nested values outside the funds deeper than this are left to the document.
constexpr int kDeepestSkippedValue = 64;
// Below this size an answer is read on one thread.
constexpr std::size_t kSmallestSplitAnswer = 1 << 20;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool IsNumberCharacter(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// Which of the read texts (MarketFundText) each expected member gives, -1
// for the members nobody reads.
const std::array<int, kEntryMembers>& ReadTextOfPlace() {
    static const std::array<int, kEntryMembers> slots = [] {
        std::array<int, kEntryMembers> result{};
        result.fill(-1);
        for (int k = 0; k < kMarketFundTextCount; ++k) {
            result[static_cast<std::size_t>(UsualMarketFundTextPlace(k))] = k;
        }
        return result;
    }();
    return slots;
}

// A string whose escapes the document decodes in place: decoded here too,
// but only once the whole answer is known to be read, so a refused answer
// goes to the document unchanged.
struct PendingDecode {
    std::size_t fund;
    int text;
    std::size_t start; // the opening quote
};

// A large keyed list is read in two halves at once: the second from just
// after a comma between two entries near the middle to the list's end, on
// a thread of its own. The first half's reading takes it over when it
// arrives at exactly that comma between two entries of the list, where the
// second half's reading is the one it would do itself; otherwise the second
// half's work is dropped.
struct SecondHalf {
    std::size_t comma = std::string_view::npos;
    std::thread thread;
    std::vector<MarketFundTexts> funds;
    std::vector<PendingDecode> decodes;
    std::size_t end = 0; // just past the list's closing brace
    bool read = false;

    SecondHalf() = default;
    SecondHalf(const SecondHalf&) = delete;
    SecondHalf& operator=(const SecondHalf&) = delete;
    // Whichever way the reading ends, the thread reading the answer ends
    // before it.
    ~SecondHalf() { Join(); }

    void Join() {
        if (thread.joinable()) {
            thread.join();
        }
    }
};

class Scanner {
public:
    Scanner(char* text, std::size_t length, std::vector<MarketFundTexts>& funds,
            SecondHalf* secondHalf = nullptr)
        : text_(text), length_(length), funds_(funds), secondHalf_(secondHalf) {}

    // The whole answer; false when its shape is not the usual one.
    bool TopObject();
    // The entries of a keyed list from `from` (just after a comma between
    // two of them) to its closing brace, and the position after it.
    bool LaterEntries(std::size_t from, std::size_t& end);
    std::vector<PendingDecode>& Decodes() { return decodes_; }
    bool Keyed() const { return keyed_; }

private:
    void SkipBlanks() {
        while (pos_ < length_ && IsBlank(text_[pos_])) {
            ++pos_;
        }
    }
    bool Take(char c) {
        SkipBlanks();
        if (pos_ < length_ && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    // A quoted string at pos_ (after blanks): its inside, and whether an
    // escape in it is one the document decodes (anything but \uXXXX).
    bool String(std::string_view& inside, bool& decoded);
    bool Key(std::string_view& key) {
        bool decoded = false;
        // An escaped name is decoded by the document and would not compare
        // as written: left to it.
        return String(key, decoded) && !decoded && Take(':');
    }
    // The name `name` and its colon; a name written any other way (escaped,
    // another name) is read as a key and compared.
    bool ExpectedKey(std::string_view name) {
        SkipBlanks();
        const std::size_t end = pos_ + 1 + name.size();
        if (end < length_ && text_[pos_] == '"' && text_[end] == '"' &&
            std::memcmp(text_ + pos_ + 1, name.data(), name.size()) == 0) {
            pos_ = end + 1;
            return Take(':');
        }
        std::string_view key;
        return Key(key) && key == name;
    }
    // A number or literal; its text as written.
    bool Plain(std::string_view& token);
    bool SkipValue(int depth);
    // An object whose member "data" is read by `readData` — once: a second
    // one would replace the first in the document — and every other member
    // skipped at `depth`; `sawData` tells whether there was one.
    bool ObjectWithData(int depth, bool (Scanner::*readData)(), bool& sawData);
    bool DataObject() { return ObjectWithData(2, &Scanner::Funds, sawFunds_); }
    bool Funds();
    // The entries of an open list up to its closer.
    bool Entries(bool keyed);
    bool Entry(std::string_view key, bool keyed);

    char* const text_;
    const std::size_t length_;
    std::size_t pos_ = 0;
    std::vector<MarketFundTexts>& funds_;
    std::vector<PendingDecode> decodes_;
    bool sawFunds_ = false;
    bool keyed_ = false;
    SecondHalf* const secondHalf_;

    bool TakeSecondHalf();
};

bool Scanner::String(std::string_view& inside, bool& decoded) {
    SkipBlanks();
    if (pos_ >= length_ || text_[pos_] != '"') {
        return false;
    }
    const std::size_t begin = ++pos_;
    // Eight bytes at a time: a quote, a backslash or a zero byte shows up as
    // the high bit of its lane after the classic zero-byte test.
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighs = 0x8080808080808080ull;
    constexpr std::uint64_t kQuotes = kOnes * '"';
    constexpr std::uint64_t kBackslashes = kOnes * '\\';
    while (true) {
        while (pos_ + 8 <= length_) {
            std::uint64_t word;
            std::memcpy(&word, text_ + pos_, sizeof word);
            const std::uint64_t a = word ^ kQuotes;
            const std::uint64_t b = word ^ kBackslashes;
            const std::uint64_t found =
                (((a - kOnes) & ~a) | ((b - kOnes) & ~b) | ((word - kOnes) & ~word)) & kHighs;
            if (found != 0) {
                pos_ += static_cast<std::size_t>(std::countr_zero(found)) / 8;
                break;
            }
            pos_ += 8;
        }
        if (pos_ >= length_) {
            return false;
        }
        const char c = text_[pos_];
        if (c == '"') {
            inside = std::string_view(text_ + begin, pos_ - begin);
            ++pos_;
            return true;
        }
        if (c == '\0') {
            return false; // the document's text ends there
        }
        if (c != '\\') {
            ++pos_;
            continue;
        }
        if (pos_ + 1 >= length_) {
            return false;
        }
        const char escape = text_[pos_ + 1];
        if (escape == 'u') {
            if (pos_ + 6 > length_ || !IsHexDigit(text_[pos_ + 2]) || !IsHexDigit(text_[pos_ + 3]) ||
                !IsHexDigit(text_[pos_ + 4]) || !IsHexDigit(text_[pos_ + 5])) {
                return false;
            }
            pos_ += 6;
        } else if (std::strchr("\"\\/bfnrt", escape) != nullptr && escape != '\0') {
            decoded = true;
            pos_ += 2;
        } else {
            return false;
        }
    }
}

bool Scanner::Plain(std::string_view& token) {
    SkipBlanks();
    const std::size_t begin = pos_;
    while (pos_ < length_ && (IsNumberCharacter(text_[pos_]) || (text_[pos_] >= 'a' && text_[pos_] <= 'z'))) {
        ++pos_;
    }
    token = std::string_view(text_ + begin, pos_ - begin);
    if (token == "null" || token == "true" || token == "false") {
        return true;
    }
    for (const char c : token) {
        if (!IsNumberCharacter(c)) {
            return false;
        }
    }
    return !token.empty() && ClassifyJsonNumber(token) != JsonNumberKind::NotNumber;
}

bool Scanner::SkipValue(int depth) {
    if (depth > kDeepestSkippedValue) {
        return false;
    }
    SkipBlanks();
    if (pos_ >= length_) {
        return false;
    }
    const char c = text_[pos_];
    if (c == '"') {
        std::string_view inside;
        bool decoded = false;
        return String(inside, decoded);
    }
    if (c == '{' || c == '[') {
        ++pos_;
        const char closer = c == '{' ? '}' : ']';
        if (Take(closer)) {
            return true;
        }
        do {
            std::string_view key;
            if ((c == '{' && !Key(key)) || !SkipValue(depth + 1)) {
                return false;
            }
        } while (Take(','));
        return Take(closer);
    }
    std::string_view token;
    return Plain(token);
}

bool Scanner::TopObject() {
    bool sawData = false;
    if (!ObjectWithData(1, &Scanner::DataObject, sawData)) {
        return false;
    }
    SkipBlanks();
    // Anything after the object the document would read as more of it.
    return sawData && sawFunds_ && pos_ == length_;
}

bool Scanner::ObjectWithData(int depth, bool (Scanner::*readData)(), bool& sawData) {
    if (!Take('{')) {
        return false;
    }
    if (Take('}')) {
        return true;
    }
    do {
        std::string_view key;
        if (!Key(key)) {
            return false;
        }
        if (key == "data") {
            if (sawData || !(this->*readData)()) {
                return false;
            }
            sawData = true;
        } else if (!SkipValue(depth)) {
            return false;
        }
    } while (Take(','));
    return Take('}');
}

bool Scanner::Funds() {
    SkipBlanks();
    if (pos_ >= length_ || (text_[pos_] != '{' && text_[pos_] != '[')) {
        return false;
    }
    keyed_ = text_[pos_] == '{';
    ++pos_;
    return Take(keyed_ ? '}' : ']') || Entries(keyed_);
}

bool Scanner::Entries(bool keyed) {
    do {
        std::string_view key;
        if ((keyed && !Key(key)) || !Entry(key, keyed)) {
            return false;
        }
        if (keyed && secondHalf_ != nullptr && pos_ == secondHalf_->comma) {
            return TakeSecondHalf();
        }
    } while (Take(','));
    return Take(keyed ? '}' : ']');
}

bool Scanner::LaterEntries(std::size_t from, std::size_t& end) {
    pos_ = from;
    keyed_ = true;
    if (!Entries(true)) {
        return false;
    }
    end = pos_;
    return true;
}

bool Scanner::TakeSecondHalf() {
    secondHalf_->Join();
    if (!secondHalf_->read) {
        return false;
    }
    const std::size_t offset = funds_.size();
    funds_.insert(funds_.end(), secondHalf_->funds.begin(), secondHalf_->funds.end());
    for (PendingDecode pending : secondHalf_->decodes) {
        pending.fund += offset;
        decodes_.push_back(pending);
    }
    pos_ = secondHalf_->end;
    return true;
}

bool Scanner::Entry(std::string_view key, bool keyed) {
    if (!Take('{')) {
        return false;
    }
    const std::span<const std::string_view> expected = ExpectedListMembers();
    const std::array<int, kEntryMembers>& readText = ReadTextOfPlace();
    MarketFundTexts& texts = funds_.emplace_back();
    const std::size_t fund = funds_.size() - 1;
    for (int place = 0; place < kEntryMembers; ++place) {
        if ((place > 0 && !Take(',')) || !ExpectedKey(expected[static_cast<std::size_t>(place)])) {
            return false;
        }
        SkipBlanks();
        std::string_view value;
        if (pos_ < length_ && text_[pos_] == '"') {
            const std::size_t quote = pos_;
            bool decoded = false;
            if (!String(value, decoded)) {
                return false;
            }
            if (decoded && readText[static_cast<std::size_t>(place)] >= 0) {
                decodes_.push_back({fund, readText[static_cast<std::size_t>(place)], quote});
            }
        } else if (!Plain(value)) {
            return false;
        }
        if (const int k = readText[static_cast<std::size_t>(place)]; k >= 0) {
            MarketFundText(texts, k) = value;
        }
    }
    if (!Take('}')) {
        return false;
    }
    // Members named otherwise could hold one fund twice, which the document
    // would keep once; so could two entries of one code.
    if (keyed && (key.size() != texts.code.size() + 1 || key[0] != 'f' || key.substr(1) != texts.code)) {
        return false;
    }
    return true;
}

// Two members of one name (a fund listed twice under its code) are one
// member to the document, the later value in the earlier place.
bool HasRepeatedCode(const std::vector<MarketFundTexts>& funds) {
    FlatViewSet codes(funds.size());
    for (const MarketFundTexts& fund : funds) {
        if (!codes.Insert(fund.code)) {
            return true;
        }
    }
    return false;
}

} // namespace

bool ScanUsualMarketList(ScannedMarketList& list) {
    list.funds.clear();
    const std::string_view value = UnwrapCallback(list.text);
    char* const text = list.text.data() + (value.data() - list.text.data());
    SecondHalf secondHalf;
    if (value.size() >= kSmallestSplitAnswer) {
        // An entry's end, a comma and the next entry's name "f…": in valid
        // JSON that quote opens a string, so the comma stands between two
        // values of an object.
        const std::size_t seam = value.find("},\"f", value.size() / 2);
        if (seam != std::string_view::npos) {
            secondHalf.comma = seam + 1;
            secondHalf.funds.reserve((value.size() - seam) / 600 + 16);
            try {
                secondHalf.thread = std::thread([&secondHalf, text, &value] {
                    Scanner later(text, value.size(), secondHalf.funds);
                    secondHalf.read = later.LaterEntries(secondHalf.comma + 1, secondHalf.end);
                    secondHalf.decodes = std::move(later.Decodes());
                });
            } catch (const std::system_error&) {
                secondHalf.comma = std::string_view::npos; // read in one go
            }
        }
    }
    Scanner scanner(text, value.size(), list.funds, &secondHalf);
    // Most answers hold about one fund per 700 bytes.
    list.funds.reserve(value.size() / 600 + 16);
    const bool read = scanner.TopObject();
    secondHalf.Join();
    if (!read || (scanner.Keyed() && HasRepeatedCode(list.funds))) {
        list.funds.clear();
        list.funds.shrink_to_fit();
        return false;
    }
    for (const PendingDecode& pending : scanner.Decodes()) {
        std::string_view& text = MarketFundText(list.funds[pending.fund], pending.text);
        char* const inside = list.text.data() + (pending.start + 1) + (value.data() - list.text.data());
        text = std::string_view(inside, DecodeJsonEscapes(inside, text.size(), '"', false));
    }
    return true;
}

} // namespace fs
