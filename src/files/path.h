// A path that gscour-files builds, held in place: joined part by part and cut back to where it was.
#ifndef GSCOUR_FILES_PATH_H
#define GSCOUR_FILES_PATH_H

#include "message_line.h"
#include "platform.h"

struct path {
    platform::path_char units[platform::path_capacity];
    size length = 0;

    // Makes the path from; false, and empty, when it does not fit.
    bool set(const platform::path_char* from)
    {
        length = 0;
        units[0] = 0;
        return append_raw(from);
    }
    // Makes the path from, to be shown in a message; false when from does not fit, and the path keeps its start
    // and its end (the file's own name) about shortening_mark, cut where characters meet as a line shows them.
    bool set_shown(const platform::path_char* from)
    {
        if (set(from))
            return true;
        const size count = path_length(from);
        const size kept = platform::path_capacity - 1 - (sizeof shortening_mark - 1);
        size start = 0;  // the units kept at the start
        for (size next = 0; next <= shortened_start(kept); next += character_units(from, next, count))
            start = next;
        size end = start;  // where the units kept at the end begin
        while (count - end > kept - shortened_start(kept))
            end += character_units(from, end, count);
        for (length = 0; length < start; ++length)
            units[length] = from[length];
        for (const char* mark = shortening_mark; *mark != '\0'; ++mark)
            units[length++] = static_cast<platform::path_char>(*mark);
        for (size at = end; at < count; ++at)
            units[length++] = from[at];
        units[length] = 0;
        return false;
    }
    // Adds from as it is; false, and unchanged, when it does not fit.
    bool append_raw(const platform::path_char* from)
    {
        const size more = path_length(from);
        if (length + more >= platform::path_capacity)
            return false;
        for (size i = 0; i <= more; ++i)
            units[length + i] = from[i];
        length += more;
        return true;
    }
    // Adds name as the next part of the path, after a separator unless the path is empty or ends in one; false,
    // and unchanged, when it does not fit.
    bool join(const platform::path_char* name)
    {
        const size kept = length;
        if (length > 0 && !is_separator(units[length - 1])) {
            if (length + 1 >= platform::path_capacity)
                return false;
            units[length++] = platform::separator;
            units[length] = 0;
        }
        if (append_raw(name))
            return true;
        cut(kept);
        return false;
    }
    // Cuts the path back to its first kept units.
    void cut(size kept)
    {
        length = kept;
        units[length] = 0;
    }
    // Whether unit separates the parts of a path: '/' everywhere, and the platform's own separator.
    static bool is_separator(platform::path_char unit) { return unit == '/' || unit == platform::separator; }
};

#endif
