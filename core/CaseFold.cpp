/*
 * Folds UTF-8 text one character at a time. FoldCase splits off each well-formed character,
 * decodes it to a code point, maps that through FoldChar's ranges and single cases, and encodes
 * the result back. Bytes that start no character are copied one by one.
 */
#include "core/CaseFold.h"

#include "core/RegistryStore.h"

namespace horalux {

namespace {

constexpr bool Even(char32_t c)
{
    return c % 2 == 0;
}

// Unicode's simple case folding (CaseFolding.txt, status C and S) for the alphabets above. Most
// blocks pair each capital with the small letter after it; the rest move by a fixed distance.
char32_t FoldChar(char32_t c)
{
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c + 0x20 : c;
    // Latin-1, Latin Extended-A and -B
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return c + 0x20;
    if (c == 0xB5)
        return 0x3BC;  // the micro sign is the Greek mu
    // The capital sits on the even code point and its small letter right after it: 0x100 becomes
    // 0x101, and 0x101, already small, stays.
    if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177) ||
        (c >= 0x1DE && c <= 0x1EF) || (c >= 0x1F8 && c <= 0x21F) || (c >= 0x222 && c <= 0x233))
        return Even(c) ? c + 1 : c;
    // Here the capital sits on the odd code point: 0x139 becomes 0x13A, while 0x13A stays.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E) || (c >= 0x1CD && c <= 0x1DC))
        return Even(c) ? c : c + 1;
    switch (c) {
    case 0x178: return 0xFF;
    case 0x17F: return 's';
    case 0x1C4: case 0x1C5: return 0x1C6;
    case 0x1C7: case 0x1C8: return 0x1C9;
    case 0x1CA: case 0x1CB: return 0x1CC;
    case 0x1F1: case 0x1F2: return 0x1F3;
    case 0x1F4: return 0x1F5;
    // Greek
    case 0x386: return 0x3AC;
    case 0x38C: return 0x3CC;
    case 0x3C2: return 0x3C3;  // the final sigma is a sigma
    // letter-like symbols that are letters of an alphabet above
    case 0x2126: return 0x3C9;
    case 0x212A: return 'k';
    case 0x212B: return 0xE5;
    case 0x1E9B: return 0x1E61;
    case 0x1E9E: return 0xDF;
    default: break;
    }
    if (c >= 0x388 && c <= 0x38A)
        return c + 0x25;
    if (c >= 0x38E && c <= 0x38F)
        return c + 0x3F;
    if ((c >= 0x391 && c <= 0x3A1) || (c >= 0x3A3 && c <= 0x3AB))
        return c + 0x20;
    if (c >= 0x3D8 && c <= 0x3EF)
        return Even(c) ? c + 1 : c;
    // Cyrillic
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    if (c >= 0x410 && c <= 0x42F)
        return c + 0x20;
    if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F))
        return Even(c) ? c + 1 : c;
    if (c == 0x4C0)
        return 0x4CF;
    if (c >= 0x4C1 && c <= 0x4CE)
        return Even(c) ? c : c + 1;
    // Armenian, Georgian
    if (c >= 0x531 && c <= 0x556)
        return c + 0x30;
    // Georgian capitals move to their small letters in a separate block: 0x10A0 becomes 0x2D00.
    if ((c >= 0x10A0 && c <= 0x10C5) || c == 0x10C7 || c == 0x10CD)
        return c + 0x1C60;
    // Latin Extended Additional (Vietnamese among others), full-width Latin
    if ((c >= 0x1E00 && c <= 0x1E95) || (c >= 0x1EA0 && c <= 0x1EFF))
        return Even(c) ? c + 1 : c;
    if (c >= 0xFF21 && c <= 0xFF3A)
        return c + 0x20;
    return c;
}

char32_t Decode(std::string_view bytes)
{
    const auto byte = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(bytes[i])); };
    // The length comes from Utf8CharLength and is taken as 1 to 4. The payload bits of the lead
    // byte are kept, plus six bits from each continuation byte: C3 84 gives (0x03 << 6) | 0x04 =
    // 0xC4.
    switch (bytes.size()) {
    case 1: return byte(0);
    case 2: return (byte(0) & 0x1F) << 6 | (byte(1) & 0x3F);
    case 3: return (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
    default: return (byte(0) & 0x07) << 18 | (byte(1) & 0x3F) << 12 | (byte(2) & 0x3F) << 6 | (byte(3) & 0x3F);
    }
}

void Encode(char32_t c, std::string& out)
{
    // Writes the shortest UTF-8 form of the code point; 0xE4 is below 0x800 and so gives C3 A4.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string FoldCase(std::string_view text)
{
    std::string folded;
    // This is only a guess at the size, since folding can change the byte count: 0x17F (two bytes)
    // folds to 's' (one), and 0x2126 (three) folds to 0x3C9 (two).
    folded.reserve(text.size());
    while (!text.empty()) {
        const std::size_t length = Utf8CharLength(text);
        // A length of 0 is taken as a byte that starts no well-formed character. It is copied
        // unchanged and the scan moves one byte on, so malformed input never stalls the loop.
        if (length == 0) {
            folded += text.front();
            text.remove_prefix(1);
            continue;
        }
        Encode(FoldChar(Decode(text.substr(0, length))), folded);
        text.remove_prefix(length);
    }
    return folded;
}

}  // namespace horalux
