// One line of a message of gscour-files, built in place and written whole: words, numbers and file names shown
// safely.
#ifndef GSCOUR_FILES_MESSAGE_LINE_H
#define GSCOUR_FILES_MESSAGE_LINE_H

#include "platform.h"

// Every message starts with it.
inline constexpr char program_name[] = "gscour-files";

// Room for a name shown at its longest (every unit escaped as \xHH, or a wide one as four bytes) and the words.
inline constexpr size line_capacity = 4 * platform::path_capacity + 256;

struct message_line {
    char text[line_capacity];
    size length = 0;

    void add(const char* words)
    {
        for (; *words != '\0' && length < line_capacity; ++words)
            text[length++] = *words;
    }
    void add_byte(unsigned char byte)
    {
        if (length < line_capacity)
            text[length++] = static_cast<char>(byte);
    }
    void add_number(unsigned long long number)
    {
        char digits[24];
        size count = 0;
        do {
            digits[count++] = static_cast<char>('0' + number % 10);
            number /= 10;
        } while (number > 0);
        while (count > 0)
            add_byte(static_cast<unsigned char>(digits[--count]));
    }
    void add_escape(unsigned value, int digits)
    {
        add(digits == 2 ? "\\x" : "\\u");
        for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
            add_byte(static_cast<unsigned char>("0123456789ABCDEF"[(value >> shift) & 0xF]));
    }
    void add_code_point(unsigned code_point);
    // Adds a file name so that no name can break a line or move the cursor (see message_line.cpp).
    void add_name(const platform::path_char* name);
};

// The length of a path or, where paths are wide, of a text.
template <typename unit>
size path_length(const unit* path)
{
    size length = 0;
    while (path[length] != 0)
        ++length;
    return length;
}

// Writes the line to standard error at once.
void write_line(const message_line& done);

// Writes words to standard error at once.
void write_words(const char* words);

// Writes count bytes of text to standard output; false after telling why it could not, in one line.
bool write_output_text(const char* text, size count);

#endif
