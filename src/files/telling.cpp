// Telling what happened to each file, one whole line each.
#include "telling.h"

#include "message_line.h"

void teller::tell(const platform::path_char* shown, outcome result, const platform::error& failure)
{
    if (is_failure(result))
        any_failed = true;
    const bool listed = result == outcome::converted || result == outcome::already_plain;
    if (listed && !verbose)
        return;
    message_line told;
    if (listed) {
        told.add_name(shown);
        if (result == outcome::already_plain) {
            told.add(": ");
            told.add(outcome_words(result));
        }
        told.add("\n");
        // The list stops at its first failure (a reader gone, a full disk), told once; the files are still done.
        progress.clear();
        if (!write_output_text(told.text, told.length)) {
            any_failed = true;
            verbose = false;
        }
        return;
    }
    told.add(program_name);
    told.add(": ");
    told.add_name(shown);
    told.add(": ");
    told.add(outcome_words(result));
    if (has_system_reason(result)) {
        char reason[512];
        told.add(": ");
        const size length = platform::describe_error(failure, reason, sizeof reason - 1);
        reason[length] = '\0';
        told.add(reason);
    }
    told.add("\n");
    progress.clear();
    write_line(told);
}
