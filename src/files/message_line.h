// One line of a message of gscour-files, built in place and written whole: words, numbers and file names shown
// safely.
#ifndef GSCOUR_FILES_MESSAGE_LINE_H
#define GSCOUR_FILES_MESSAGE_LINE_H

#include "decimal.h"
#include "platform.h"

// Every message starts with it.
inline constexpr char program_name[] = "gscour-files";

// What stands for the middle of a name too long to show whole, in a line or kept in a path (path::set_shown).
// Plain dots, which a name may hold too: a name kept shortened in a path is shown later as any name is, so its
// mark must be one that showing keeps as it is, and showing keeps as it is only what names can hold.
inline constexpr char shortening_mark[] = "...";

// Of the room that a name shortened in the middle keeps, its start gets a third and its end, which names the file
// itself, the rest.
constexpr size shortened_start(size kept) { return kept / 3; }

// The most bytes that one name takes in a line: a POSIX path at its longest with every byte escaped (\xHH). A name
// whose shown form is longer, or would leave the words after it less than words_room, loses its middle.
inline constexpr size name_room = 16 * 1024;

// The room kept after each name for the words that end its line: an outcome's, a system's reason of at most 511
// bytes, the line end.
inline constexpr size words_room = 1024;

// Two names, as a refusal has, and their words.
inline constexpr size line_capacity = 2 * name_room + words_room;

struct message_line {
    char text[line_capacity + 1];  // and the line end that write_line adds after words cut short at line_capacity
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
        char digits[most_decimal_digits];
        const size count = write_decimal(number, digits);
        for (size at = 0; at < count; ++at)
            add_byte(static_cast<unsigned char>(digits[at]));
    }
    // Adds a file name so that no name can break a line or move the cursor, nor crowd out the words after it: one
    // too long for its room keeps its start and end about shortening_mark (see message_line.cpp).
    void add_name(const platform::path_char* name);
};

// How many units of name[at, count) make its next character as a line shows it: one shown as itself, or the one
// unit shown escaped. A name cut where characters meet shows the same characters on either side.
size character_units(const platform::path_char* name, size at, size count);

// The length of a path or, where paths are wide, of a text.
template <typename unit>
size path_length(const unit* path)
{
    size length = 0;
    while (path[length] != 0)
        ++length;
    return length;
}

// Writes the line to standard error at once, ended with a newline where its words did not end it.
void write_line(message_line& done);

// Writes words to standard error at once.
void write_words(const char* words);

// Writes count bytes of text to standard output; false after telling why it could not, in one line.
bool write_output_text(const char* text, size count);

#endif
