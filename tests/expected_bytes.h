// What each input byte must become, read from the fixture written out by hand from the code page 437 chart
// (GSCOUR_REPLACEMENTS, its path, comes from the build), and the named cases of the fixture that every harness runs.
#ifndef GSCOUR_TESTS_EXPECTED_BYTES_H
#define GSCOUR_TESTS_EXPECTED_BYTES_H

#include "hex.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

// The fixture's rows, indexed by byte: each row is a byte and the bytes it becomes, both in hex, and "#" starts a
// comment. Throws unless every byte has exactly one row.
inline std::array<std::string, 256> read_replacements(const std::string& path)
{
    std::ifstream rows(path);
    if (!rows)
        throw std::runtime_error("cannot read " + path);
    std::array<std::string, 256> replacements;
    std::array<bool, 256> seen{};
    int number = 0;
    for (std::string line; std::getline(rows, line);) {
        const std::string where = path + ":" + std::to_string(++number);
        std::istringstream fields(line.substr(0, line.find('#')));
        std::string byte_field, replacement_field, extra;
        if (!(fields >> byte_field))
            continue;
        if (!(fields >> replacement_field) || fields >> extra)
            throw std::runtime_error(where + ": a row is a byte and its replacement");
        const std::string byte = bytes_of_hex(byte_field, where);
        if (byte.size() != 1)
            throw std::runtime_error(where + ": \"" + byte_field + "\" is not one byte");
        const auto value = static_cast<unsigned char>(byte[0]);
        if (seen[value])
            throw std::runtime_error(where + ": a second row for byte " + byte_field);
        seen[value] = true;
        replacements[value] = bytes_of_hex(replacement_field, where);
    }
    for (int value = 0; value < 256; ++value) {
        if (!seen[value])
            throw std::runtime_error(path + ": no row for byte " + hex_pairs({static_cast<char>(value)}));
    }
    return replacements;
}

inline std::string expected_replacement(unsigned char byte)
{
    static const std::array<std::string, 256> replacements = read_replacements(GSCOUR_REPLACEMENTS);
    return replacements[byte];
}

// All 256 byte values in order.
inline std::string all_bytes()
{
    std::string bytes;
    for (int value = 0; value < 256; ++value)
        bytes += static_cast<char>(value);
    return bytes;
}

inline std::string expected_output(const std::string& input)
{
    std::string output;
    for (char c : input)
        output += expected_replacement(static_cast<unsigned char>(c));
    return output;
}

// Reads a whole file as bytes; throws if it cannot.
inline std::string bytes_of_file(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

struct named_case {
    std::string name, input, output;
};

// The cases of the fixture at path: "case" and a name, then "in" and "out", each hex pairs or the words that name
// bytes ("every byte", "sample": the file at sample_path, "by the replacements" of the input); "#" starts a comment.
inline std::vector<named_case> read_cases(const std::string& path, const std::string& sample_path)
{
    std::ifstream lines(path);
    if (!lines)
        throw std::runtime_error("cannot read " + path);
    std::vector<named_case> cases;
    int parts = 2;  // of the last case: its in and out
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        const std::string where = path + ":" + std::to_string(++number);
        std::istringstream fields(line.substr(0, line.find('#')));
        std::string key, words, hex_pairs, word;
        if (!(fields >> key))
            continue;
        while (fields >> word) {
            words += (words.empty() ? "" : " ") + word;
            hex_pairs += word;
        }
        if (key == "case" && parts == 2 && !words.empty()) {
            cases.push_back({words, "", ""});
            parts = 0;
        } else if (key == "in" && parts == 0) {
            cases.back().input = words == "every byte" ? all_bytes()
                                 : words == "sample"   ? bytes_of_file(sample_path)
                                                       : bytes_of_hex(hex_pairs, where);
            parts = 1;
        } else if (key == "out" && parts == 1) {
            cases.back().output =
                words == "by the replacements" ? expected_output(cases.back().input) : bytes_of_hex(hex_pairs, where);
            parts = 2;
        } else {
            throw std::runtime_error(where + ": each case is \"case\" and a name, then one \"in\" and one \"out\"");
        }
    }
    if (parts != 2)
        throw std::runtime_error(path + ": the last case has no \"in\" or no \"out\"");
    return cases;
}

// Empty where output is what input must become; otherwise names the first input byte that came out wrong.
inline std::string first_difference(const std::string& input, const std::string& output)
{
    std::size_t at = 0;
    for (std::size_t offset = 0; offset < input.size(); ++offset) {
        const std::string wanted = expected_replacement(static_cast<unsigned char>(input[offset]));
        const std::string got = output.substr(std::min(at, output.size()), wanted.size());
        if (got != wanted) {
            return "byte " + hex_pairs(input.substr(offset, 1)) + " at offset " + std::to_string(offset) +
                   ": expected " + hex_pairs(wanted) + ", got " + (got.empty() ? "nothing" : hex_pairs(got));
        }
        at += wanted.size();
    }
    if (at != output.size())
        return std::to_string(output.size() - at) + " bytes more than expected after the last input byte";
    return "";
}

#endif
