// The operands of a run of gscour-files, in the order given: the arguments that are not options.
#ifndef GSCOUR_FILES_OPERAND_LIST_H
#define GSCOUR_FILES_OPERAND_LIST_H

#include "platform.h"

struct operand_list {
    const platform::path_char** given = nullptr;
    size count = 0;
    size room = 0;

    operand_list() = default;
    operand_list(const operand_list&) = delete;
    operand_list& operator=(const operand_list&) = delete;
    ~operand_list() { platform::release_memory(given); }

    // Adds operand at the end; false when no memory is left for it.
    bool add(const platform::path_char* operand)
    {
        if (count == room) {
            const size more = room == 0 ? 16 : 2 * room;
            void* grown = platform::more_memory(given, more * sizeof *given);
            if (grown == nullptr)
                return false;
            given = static_cast<const platform::path_char**>(grown);
            room = more;
        }
        given[count++] = operand;
        return true;
    }
};

#endif
