// A whole number written out in decimal, for the messages and the names of gscour-files.
#ifndef GSCOUR_FILES_DECIMAL_H
#define GSCOUR_FILES_DECIMAL_H

#include "../size.h"

// How many digits number has in decimal.
constexpr size decimal_digits(unsigned long long number) { return number < 10 ? 1 : 1 + decimal_digits(number / 10); }

// The most digits of a number.
inline constexpr size most_decimal_digits = decimal_digits(~0ull);

// Writes number's digits into digits (most_decimal_digits of room), with no NUL; returns how many.
inline size write_decimal(unsigned long long number, char* digits)
{
    char reversed[most_decimal_digits];
    size count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number > 0);
    for (size at = 0; at < count; ++at)
        digits[at] = reversed[count - 1 - at];
    return count;
}

#endif
