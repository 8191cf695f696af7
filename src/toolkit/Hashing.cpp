/*
 * Thin wrappers over the OpenSSL EVP layer for base64 text and MD5 hex digests, each returning
 * empty text when the input is unusable or a call fails.
 */
#include "toolkit/Hashing.h"

#include <openssl/evp.h>

#include <limits>
#include <vector>

namespace fs {

std::string Base64Encode(std::string_view bytes) {
    // The cap keeps the encoded length, 4 characters per 3 bytes, within the int that
    // EVP_EncodeBlock takes and returns. Empty input also gives empty text.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max() / 4 * 3)) {
        return {};
    }
    // Room for 4 characters per started group of 3 bytes plus the terminating zero EVP_EncodeBlock
    // writes: 5 bytes need 8 + 1.
    std::vector<unsigned char> out(4 * ((bytes.size() + 2) / 3) + 1);
    const int length = EVP_EncodeBlock(out.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                                       static_cast<int>(bytes.size()));
    if (length < 0) {
        return {};
    }
    return std::string(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(length));
}

std::string Md5Hex(std::string_view bytes, bool upperCase, bool shortForm) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &digestLength, EVP_md5(), nullptr) != 1 ||
        digestLength != 16) {
        return {};
    }
    const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string hex;
    hex.reserve(32);
    for (unsigned int k = 0; k < digestLength; ++k) {
        // The high nibble is written first, so byte 0x3A becomes "3a".
        hex.push_back(digits[digest[k] >> 4]);
        hex.push_back(digits[digest[k] & 0x0F]);
    }
    // substr(8, 16) is the 16 digits starting at index 8, the 9th through the 24th.
    return shortForm ? hex.substr(8, 16) : hex;
}

} // namespace fs
