#ifndef GSCOUR_TESTS_HEX_H
#define GSCOUR_TESTS_HEX_H

#include <cstdio>
#include <stdexcept>
#include <string>

// Bytes as space-separated hex pairs, so that a failing comparison shows every byte.
inline std::string hex(const std::string& bytes)
{
    std::string text;
    char pair[4];
    for (unsigned char byte : bytes) {
        std::snprintf(pair, sizeof pair, "%02X ", byte);
        text += pair;
    }
    return text;
}

// Bytes as hex pairs with blanks between them, for messages.
inline std::string hex_pairs(const std::string& bytes)
{
    const std::string text = hex(bytes);
    return text.substr(0, text.empty() ? 0 : text.size() - 1);
}

// The bytes that text spells as hex pairs; throws, naming where (the fixture's line), if it is anything else.
inline std::string bytes_of_hex(const std::string& text, const std::string& what)
{
    if (text.empty() || text.size() % 2 != 0 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        throw std::runtime_error(what + ": \"" + text + "\" is not hex pairs");
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); i += 2)
        bytes += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
    return bytes;
}

#endif
