#include "toolkit/Encoding.h"

#include "toolkit/Utf8Scan.h"

#include <array>
#include <cerrno>
#include <iconv.h>
#include <optional>

namespace fs {

namespace {

// U+FFFD as GB18030 writes it; GBK has no code for it.
constexpr std::string_view kGbReplacement = "\x84\x31\xA4\x37";
constexpr std::string_view kEuroUtf8 = "\xE2\x82\xAC";

enum class ConvertResult { Done, BadInput, Failed };

// One iconv descriptor, closed with the object.
class Converter {
public:
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    ~Converter() {
        if (IsOpen()) {
            iconv_close(handle_);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool IsOpen() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

    // Converts from the front of `in` and appends to `out`. On BadInput, `in`
    // starts at the byte that could not be converted (ill-formed, cut short
    // or without a code in the target set).
    ConvertResult Convert(std::string_view& in, std::string& out) {
        if (!IsOpen()) {
            return ConvertResult::Failed;
        }
        std::array<char, 4096> buffer{};
        while (!in.empty()) {
            char* inPtr = const_cast<char*>(in.data());
            std::size_t inLeft = in.size();
            char* outPtr = buffer.data();
            std::size_t outLeft = buffer.size();
            const std::size_t result = iconv(handle_, &inPtr, &inLeft, &outPtr, &outLeft);
            const int error = errno;
            out.append(buffer.data(), static_cast<std::size_t>(outPtr - buffer.data()));
            in.remove_prefix(in.size() - inLeft);
            if (result != static_cast<std::size_t>(-1)) {
                continue;
            }
            if (error == E2BIG) {
                continue;
            }
            iconv(handle_, nullptr, nullptr, nullptr, nullptr);
            return (error == EILSEQ || error == EINVAL) ? ConvertResult::BadInput : ConvertResult::Failed;
        }
        return ConvertResult::Done;
    }

private:
    iconv_t handle_;
};

// iconv unloads a character set's module when its last descriptor closes,
// and loading it again (a dlopen with its relocations and the unmapping
// after) costs more than converting a settings file or a short answer. One
// idle descriptor of each set, kept for the life of the process, keeps the
// modules loaded for every conversion after the first.
void KeepModulesLoaded() {
    struct Pinned {
        Converter gbk{"GBK", "UTF-8"};
        Converter gb18030{"UTF-8", "GB18030"};
    };
    static const Pinned pinned;
}

// Widths of the basic multilingual plane, measured once by encoding every
// character; everything beyond it is 4 bytes in GB18030.
using WidthTable = std::array<std::uint8_t, 0x10000>;

WidthTable BuildWidthTable() {
    WidthTable table{};
    Converter gbk("GBK", "UTF-8");
    Converter gb18030("GB18030", "UTF-8");
    const bool converters = gbk.IsOpen() && gb18030.IsOpen();
    for (char32_t c = 0; c < 0x10000; ++c) {
        if (c < 0x80) {
            table[c] = 1;
            continue;
        }
        if (!converters) {
            table[c] = 2;
            continue;
        }
        std::string utf8;
        AppendUtf8(utf8, c);
        std::string encoded;
        std::string_view in = utf8;
        if (gbk.Convert(in, encoded) != ConvertResult::Done) {
            encoded.clear();
            in = utf8;
            if (gb18030.Convert(in, encoded) != ConvertResult::Done) {
                // Written as the replacement character.
                encoded = kGbReplacement;
            }
        }
        table[c] = static_cast<std::uint8_t>(encoded.size());
    }
    return table;
}

const WidthTable& Widths() {
    static const WidthTable table = BuildWidthTable();
    return table;
}

int PieceWidth(const Utf8Char& piece) {
    return GbkCharWidth(piece.valid ? piece.codePoint : kReplacementCharacter);
}

// Byte length of the longest start of whole characters within maxWidth.
std::size_t PrefixLengthWithin(std::string_view text, std::int64_t maxWidth) {
    std::size_t pos = 0;
    std::int64_t width = 0;
    while (pos < text.size()) {
        const Utf8Char piece = DecodeUtf8At(text, pos);
        width += PieceWidth(piece);
        if (width > maxWidth) {
            break;
        }
        pos += piece.length;
    }
    return pos;
}

} // namespace

std::string RepairUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const Utf8Char piece = DecodeUtf8At(bytes, pos);
        if (piece.valid) {
            out.append(bytes.substr(pos, piece.length));
        } else {
            AppendUtf8(out, kReplacementCharacter);
        }
        pos += piece.length;
    }
    return out;
}

bool IsValidUtf8(std::string_view bytes) {
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const Utf8Char piece = DecodeUtf8At(bytes, pos);
        if (!piece.valid) {
            return false;
        }
        pos += piece.length;
    }
    return true;
}

std::string Utf8ToGbk(std::string_view utf8) {
    std::string repaired;
    if (!IsValidUtf8(utf8)) {
        repaired = RepairUtf8(utf8);
        utf8 = repaired;
    }
    KeepModulesLoaded();
    Converter gbk("GBK", "UTF-8");
    std::optional<Converter> gb18030;
    std::string out;
    out.reserve(utf8.size());
    std::string_view rest = utf8;
    while (!rest.empty()) {
        const ConvertResult result = gbk.Convert(rest, out);
        if (result == ConvertResult::Done) {
            break;
        }
        if (result == ConvertResult::Failed) {
            return {};
        }
        // The front character has no GBK code (the input is well-formed).
        const std::size_t length = DecodeUtf8At(rest, 0).length;
        std::string_view one = rest.substr(0, length);
        if (!gb18030) {
            gb18030.emplace("GB18030", "UTF-8");
        }
        if (gb18030->Convert(one, out) != ConvertResult::Done) {
            out.append(kGbReplacement);
        }
        rest.remove_prefix(length);
    }
    return out;
}

std::string GbkToUtf8(std::string_view bytes) {
    KeepModulesLoaded();
    Converter reader("UTF-8", "GB18030");
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    std::string_view rest = bytes;
    while (!rest.empty()) {
        const ConvertResult result = reader.Convert(rest, out);
        if (result == ConvertResult::Done) {
            break;
        }
        if (result == ConvertResult::Failed) {
            return {};
        }
        if (static_cast<unsigned char>(rest.front()) == 0x80) {
            out.append(kEuroUtf8);
        } else {
            AppendUtf8(out, kReplacementCharacter);
        }
        rest.remove_prefix(1);
    }
    return out;
}

std::string DecodeTextFile(std::string_view bytes) {
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    if (bytes.starts_with(kBom)) {
        return RepairUtf8(bytes.substr(kBom.size()));
    }
    if (IsValidUtf8(bytes)) {
        return std::string(bytes);
    }
    return GbkToUtf8(bytes);
}

int GbkCharWidth(char32_t codePoint) {
    if (codePoint < 0x80) {
        return 1;
    }
    if (codePoint >= 0x10000) {
        return 4;
    }
    return Widths()[codePoint];
}

std::int64_t GbkWidth(std::string_view utf8) {
    std::int64_t width = 0;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const Utf8Char piece = DecodeUtf8At(utf8, pos);
        width += PieceWidth(piece);
        pos += piece.length;
    }
    return width;
}

std::string CutToGbkWidth(std::string_view utf8, std::int64_t maxWidth) {
    return std::string(utf8.substr(0, PrefixLengthWithin(utf8, maxWidth)));
}

std::string DropLastChars(std::string_view text, std::int64_t n) {
    if (n <= 0) {
        return std::string(text);
    }
    return CutToGbkWidth(text, GbkWidth(text) - n);
}

std::string DropFirstChars(std::string_view text, std::int64_t n) {
    std::size_t pos = 0;
    std::int64_t dropped = 0;
    while (pos < text.size() && dropped < n) {
        const Utf8Char piece = DecodeUtf8At(text, pos);
        dropped += PieceWidth(piece);
        pos += piece.length;
    }
    return std::string(text.substr(pos));
}

} // namespace fs
