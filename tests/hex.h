#ifndef GSCOUR_TESTS_HEX_H
#define GSCOUR_TESTS_HEX_H

#include <cstdio>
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

#endif
