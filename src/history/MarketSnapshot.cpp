/*
 * Converts a market snapshot to a compact blob and back. The blob is a magic tag, the varint size
 * of the plain bytes, then a Huffman-only deflate of them. The plain bytes hold the fund count,
 * each code with its length, seven return columns and then the net-value column. Each value is a
 * zigzag varint of a scaled integer when that round-trips exactly, and raw bytes otherwise.
 * UnpackSnapshot checks every size and tag, and clears the funds when it fails.
 */
#include "history/MarketSnapshot.h"

#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace fs {

namespace {

constexpr std::string_view kMagic = "FSS1";
// Far more funds than any market has: a corrupt count cannot ask for
// gigabytes.
constexpr std::uint64_t kMaxFunds = 10'000'000;

// Seven bits per byte, lowest first, with the high bit marking that more bytes follow: 300 becomes
// 0xAC 0x02.
void PutVarint(std::string& out, std::uint64_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7f) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

// Maps small magnitudes of either sign to small codes: 0→0, −1→1, 1→2, −2→3.
std::uint64_t ZigZag(std::int64_t value) {
    return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
}

// Reverses ZigZag: 3 gives 1 ^ −1 = −2.
std::int64_t UnZigZag(std::uint64_t value) {
    return static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1);
}

// A value that is a whole number of `scale`ths goes as that number (tag bit
// 0); anything else as its raw bytes after a lone tag (1).
template <typename Real> void PutValue(std::string& out, Real value, double scale) {
    // 12.34f at scale 100 gives 1234, which reads back as 12.34f; it is written as ZigZag(1234) <<
    // 1 = 4936. NaN or infinity fails the finite check and goes raw.
    const double scaled = std::round(static_cast<double>(value) * scale);
    // The bound keeps the int64 conversion in range and the double exact.
    if (std::isfinite(scaled) && std::fabs(scaled) < 1e15) {
        // Compared as it will be read back (−0 comes back as 0).
        const auto whole = static_cast<std::int64_t>(scaled);
        const Real back = static_cast<Real>(static_cast<double>(whole) / scale);
        // Compares bytes, not values, so −0 (which would read back as +0) takes the raw path.
        if (std::memcmp(&back, &value, sizeof value) == 0) {
            PutVarint(out, ZigZag(whole) << 1);
            return;
        }
    }
    // A tag of exactly 1, then the value's bytes in the machine's byte order: four for a float,
    // eight for a double.
    PutVarint(out, 1);
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    out.append(bytes, sizeof value);
}

class Reader {
public:
    explicit Reader(std::string_view data) : data_(data) {}

    bool Varint(std::uint64_t& value) {
        value = 0;
        // Reads at most ten bytes; an unterminated run or the end of the data gives false.
        for (int shift = 0; shift < 64; shift += 7) {
            if (position_ >= data_.size()) {
                return false;
            }
            const auto byte = static_cast<unsigned char>(data_[position_++]);
            value |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
            if ((byte & 0x80) == 0) {
                return true;
            }
        }
        return false;
    }
    bool Bytes(std::size_t count, std::string_view& bytes) {
        // Written as a subtraction so a huge `count` cannot overflow; `position_` never passes the
        // size.
        if (data_.size() - position_ < count) {
            return false;
        }
        bytes = data_.substr(position_, count);
        position_ += count;
        return true;
    }
    template <typename Real> bool Value(Real& value, double scale) {
        std::uint64_t tag = 0;
        if (!Varint(tag)) {
            return false;
        }
        // An even tag is a scaled integer; an odd tag other than 1 is rejected.
        if ((tag & 1) == 0) {
            value = static_cast<Real>(static_cast<double>(UnZigZag(tag >> 1)) / scale);
            return true;
        }
        std::string_view bytes;
        if (tag != 1 || !Bytes(sizeof value, bytes)) {
            return false;
        }
        std::memcpy(&value, bytes.data(), sizeof value);
        return true;
    }
    bool AtEnd() const { return position_ == data_.size(); }

private:
    std::string_view data_;
    std::size_t position_ = 0;
};

// Returns are stored exactly when they are whole hundredths and net values when they are whole
// ten-thousandths; anything finer goes raw.
constexpr double kReturnScale = 100;
constexpr double kNetValueScale = 10000;

} // namespace

std::string PackSnapshot(const MarketSnapshot& funds) {
    // Column by column: like values next to each other compress better.
    std::string plain;
    plain.reserve(funds.size() * 28);
    PutVarint(plain, funds.size());
    for (const SnapshotFund& fund : funds) {
        PutVarint(plain, fund.code.size());
        plain += fund.code;
    }
    // One column per period across all funds, so similar values sit next to each other.
    for (std::size_t period = 0; period < 7; ++period) {
        for (const SnapshotFund& fund : funds) {
            PutValue(plain, fund.returns[period], kReturnScale);
        }
    }
    for (const SnapshotFund& fund : funds) {
        PutValue(plain, fund.netValue, kNetValueScale);
    }
    // Mostly small numbers without repeats: Huffman coding alone packs
    // them about as tight as a full deflate, at a fraction of its time.
    z_stream stream{};
    // Failure returns an empty blob, which UnpackSnapshot rejects at the magic check.
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15, 8, Z_HUFFMAN_ONLY) != Z_OK) {
        return {};
    }
    // The bound lets a single deflate call with Z_FINISH complete; `done` confirms it reached the
    // stream end.
    const uLong packedSize = deflateBound(&stream, static_cast<uLong>(plain.size()));
    std::string blob(kMagic);
    // The plain size lets the unpacker allocate exactly and check the decompressed length.
    PutVarint(blob, plain.size());
    const std::size_t header = blob.size();
    blob.resize(header + packedSize);
    stream.next_in = reinterpret_cast<Bytef*>(plain.data());
    stream.avail_in = static_cast<uInt>(plain.size());
    stream.next_out = reinterpret_cast<Bytef*>(blob.data() + header);
    stream.avail_out = static_cast<uInt>(packedSize);
    const bool done = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    const uLong written = stream.total_out;
    deflateEnd(&stream);
    if (!done) {
        return {};
    }
    blob.resize(header + written);
    return blob;
}

PeriodReturns ScoredReturns(const PeriodReturns& returns) {
    PeriodReturns scored = returns;
    for (float& value : scored) {
        // A missing (NaN) period scores as 0.
        value = std::isnan(value) ? 0.0F : value;
    }
    return scored;
}

bool UnpackSnapshot(std::string_view blob, MarketSnapshot& funds) {
    funds.clear();
    if (blob.substr(0, kMagic.size()) != kMagic) {
        return false;
    }
    Reader head(blob.substr(kMagic.size()));
    std::uint64_t plainSize = 0;
    // The cap bounds the allocation before any decompression.
    if (!head.Varint(plainSize) || plainSize > kMaxFunds * 64) {
        return false;
    }
    std::size_t headerSize = kMagic.size();
    // Recomputes the varint's length because the Reader does not expose its position: a plainSize
    // of 300 takes two bytes, so the header is 6.
    for (std::uint64_t rest = plainSize;; rest >>= 7) {
        ++headerSize;
        if (rest < 0x80) {
            break;
        }
    }
    std::string plain(plainSize, '\0');
    uLongf size = static_cast<uLongf>(plainSize);
    // Decompression must succeed and fill exactly plainSize bytes.
    if (uncompress(reinterpret_cast<Bytef*>(plain.data()), &size,
                   reinterpret_cast<const Bytef*>(blob.data() + headerSize),
                   static_cast<uLong>(blob.size() - headerSize)) != Z_OK ||
        size != plainSize) {
        return false;
    }
    Reader reader(plain);
    std::uint64_t count = 0;
    // The count is capped before `resize` allocates the funds.
    if (!reader.Varint(count) || count > kMaxFunds) {
        return false;
    }
    funds.resize(count);
    bool ok = true;
    for (SnapshotFund& fund : funds) {
        std::uint64_t length = 0;
        std::string_view code;
        // Codes longer than 64 bytes are rejected; after the first failure `ok` short-circuits the
        // remaining reads.
        ok = ok && reader.Varint(length) && length <= 64 && reader.Bytes(length, code);
        if (!ok) {
            break;
        }
        fund.code = code;
    }
    for (std::size_t period = 0; ok && period < 7; ++period) {
        for (SnapshotFund& fund : funds) {
            ok = ok && reader.Value(fund.returns[period], kReturnScale);
        }
    }
    for (SnapshotFund& fund : funds) {
        ok = ok && reader.Value(fund.netValue, kNetValueScale);
    }
    // Trailing bytes count as corruption, and the funds are cleared so a caller never sees a
    // partial snapshot.
    if (!ok || !reader.AtEnd()) {
        funds.clear();
        return false;
    }
    return true;
}

} // namespace fs
