// Telling what happened to each file, one whole line each.
#include "telling.h"

#include "message_line.h"

void teller::tell(const platform::path_char* shown, outcome result, const platform::error& failure)
{
    if (is_failure(result)) {
        any_failed = true;
        ++failures;
    } else {
        ++counted[static_cast<size>(result)];
    }
    const bool listed = result == outcome::converted || result == outcome::already_plain;
    if (listed && !listing)
        return;
    message_line told;
    if (listed) {
        told.add_name(shown);
        if (result == outcome::already_plain || dry_run) {
            told.add(": ");
            told.add(result == outcome::already_plain ? outcome_words(result) : "would be converted");
        }
        told.add("\n");
        // The list stops at its first failure (a reader gone, a full disk), told once; the files are still done.
        progress.clear();
        if (!write_output_text(told.text, told.length)) {
            any_failed = true;
            listing = false;
        }
        return;
    }
    told.add(program_name);
    told.add(": ");
    told.add_name(shown);
    told.add(": ");
    if (dry_run && is_copy(result))
        told.add("would be ");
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

namespace {

// Adds the reason of a skip as the summary names it: the words of its note, up to their first comma or
// parenthesis, so that "looks like UTF-8 text, not DOS text (-f converts it)" counts as "looks like UTF-8 text".
void add_reason(message_line& line, outcome skip)
{
    const char* words = outcome_words(skip);
    const char skipped[] = "skipped: ";
    for (const char* mark = skipped; *mark != '\0' && *words == *mark; ++mark)
        ++words;
    for (; *words != '\0' && *words != ',' && !(words[0] == ' ' && words[1] == '('); ++words)
        line.add_byte(static_cast<unsigned char>(*words));
}

}  // namespace

void teller::sum_up() const
{
    message_line line;
    line.add(program_name);
    line.add(dry_run ? ": dry run: " : ": ");
    line.add_number(counted[static_cast<size>(outcome::converted)]);
    line.add(dry_run ? " would be converted, " : " converted, ");
    line.add_number(counted[static_cast<size>(outcome::already_plain)]);
    line.add(" already plain, ");
    // The files copied unchanged (--copy-skipped) are counted apart from those skipped.
    unsigned long long copied = 0, skipped = 0;
    for (size at = static_cast<size>(outcome::already_plain) + 1; at < sizeof counted / sizeof *counted; ++at)
        (is_copy(static_cast<outcome>(at)) ? copied : skipped) += counted[at];
    if (copied > 0) {
        line.add_number(copied);
        line.add(dry_run ? " would be copied unchanged, " : " copied unchanged, ");
    }
    line.add_number(skipped);
    line.add(" skipped");
    const char* between = " (";
    for (size at = static_cast<size>(outcome::already_plain) + 1; at < sizeof counted / sizeof *counted; ++at) {
        if (counted[at] == 0 || is_copy(static_cast<outcome>(at)))
            continue;
        line.add(between);
        line.add_number(counted[at]);
        line.add(" ");
        add_reason(line, static_cast<outcome>(at));
        between = ", ";
    }
    if (skipped > 0)
        line.add(")");
    line.add(", ");
    line.add_number(failures);
    line.add(" failed; ");
    line.add_number(bytes_read);
    line.add(" bytes read, ");
    line.add_number(bytes_written);
    line.add(dry_run ? " would be written\n" : " written\n");
    write_line(line);
}
