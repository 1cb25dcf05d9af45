// gscour-files's command line: GNU-style options, the short usage, the help and the version.
#include "options.h"

#include "message_line.h"

using platform::path_char;

namespace {

// Both write_usage_hint and write_help write these lines, so a change here shows after a usage
// error as well as at the head of the help.
constexpr char usage_lines[] = "Usage: gscour-files [-r] [-j N] [-f] [-v] -o DIR PATH...\n"
                               "  or:  gscour-files [-r] [-j N] [-f] [-v] -i PATH...\n";

// The help, in two parts about the most jobs, which is the platform's.
constexpr char help_text[] =
    "Convert files of code page 437 (DOS) text into plain 7-bit text: into copies under DIR, or in place.\n"
    "\n"
    "  -o, --output=DIR   write each file converted to DIR/NAME, keeping its date and permissions\n"
    "  -i, --in-place     replace each file by its converted text, keeping its metadata\n"
    "  -r, --recursive    walk folders (with -o, mirrored as DIR/FOLDER/...)\n"
    "  -j, --jobs=N       convert N files at a time, at most ";
// Goes on in the line that help_text leaves open after "at most ": write_help puts the digits of
// platform::most_threads between the two, so this part starts with a space and help_text must not
// end with a newline.
constexpr char help_after_jobs[] =
    " (default: one for each processor)\n"
    "  -f, --force        convert files that look like UTF-8, UTF-16 or Windows text or binary data too\n"
    "  -v, --verbose      name each file converted, on standard output\n"
    "  -n, --dry-run      tell what would be converted, left or skipped, and write nothing\n"
    "      --from=CODEPAGE\n"
    "                     read the files as CODEPAGE: 437 (the default), 850, 858, 1252 (Windows) or 8859-1\n"
    "      --line-ends=ENDS\n"
    "                     keep (the default), lf (each CR LF made LF) or crlf (each lone LF made CR LF)\n"
    "      --ansi=strip   remove ANSI control sequences (ESC [ ... letter); a cursor-forward becomes spaces\n"
    "      --allow-owner-change\n"
    "                     with -i, convert a file whose owner or group the converted file cannot keep\n"
    "      --copy-skipped with -o, copy the files skipped for what they hold unchanged, so that DIR is whole\n"
    "      --backup[=SUFFIX]\n"
    "                     with -i, keep each original converted as its name with SUFFIX (default: ~)\n"
    "      --part=K/N     convert only the files of part K of N, by a hash of their paths below the folders\n"
    "                     given, so that N runs share the work (MANY MACHINES in gscour-files(1))\n"
    "      --help         show this help and exit\n"
    "      --version      show the version and exit\n"
    "\n"
    "Empty files, files that look like UTF-8 or UTF-16 text or binary data (a NUL byte in their first 64 KiB),\n"
    "with --from=437 files that look like Windows-1252 text (accented letters where code page 437 has frames),\n"
    "and with -i files with more than one hard link are skipped with a note; so are symbolic links, devices, FIFOs\n"
    "and sockets met while walking a folder. A file is replaced only whole, by a converted copy written beside it.\n"
    "With -o the folders made keep their originals' dates, and the names of one file (hard links) stay links.\n"
    "In place a file already plain (its converted text is its bytes) is left untouched. With -v, or on a terminal,\n"
    "a line on standard error sums up the run.\n"
    "Exit status: 0 when every file was converted or skipped, 1 for a usage error, 2 when any file failed.\n";

// GSCOUR_VERSION has to expand to a string literal, as it is joined to its neighbours when
// compiled.
constexpr char version_text[] = "gscour-files (GlyphScourer) " GSCOUR_VERSION "\n";

// The two refusals are kept apart because apply_option tells each in its own words, the second
// with the limit.
enum class jobs_reading { taken, not_a_count, too_many };

// Reads a count of jobs, from 1 to the most threads that the program starts.
jobs_reading read_jobs(const path_char* text, size& jobs)
{
    unsigned long long value = 0;
    if (*text == 0)
        return jobs_reading::not_a_count;
    for (; *text != 0; ++text) {
        if (*text < '0' || *text > '9')
            return jobs_reading::not_a_count;
        // Once value is past the limit it stops growing, so a long row of digits cannot wrap round
        // to a small count. Were the limit 256, "99999" would go 9, 99, 999 and stay 999, which is
        // still too many, while "9999x" would still be refused as no count.
        if (value <= platform::most_threads)  // past it, only whether the rest are digits counts
            value = value * 10 + static_cast<unsigned>(*text - '0');
    }
    // Tested on the value, not the text, so "000" is refused like "0", while "007" is read as 7.
    if (value == 0)
        return jobs_reading::not_a_count;
    if (value > platform::most_threads)
        return jobs_reading::too_many;
    // Stored only after every check, so a refused text leaves jobs as it was.
    jobs = static_cast<size>(value);
    return jobs_reading::taken;
}

// Whether text is the whole of word.
bool is_word(const path_char* text, const char* word)
{
    // A text shorter than word stops the loop at its ending 0, which differs from the letter
    // expected there, so nothing past its end is read.
    for (; *word != '\0'; ++text, ++word)
        if (*text != static_cast<path_char>(*word))
            return false;
    // Refuses a longer text: "lfx" agrees with "lf" in both letters, but then 'x' stands where the
    // end should be.
    return *text == 0;
}

// Reads the name of a code page, one of code_page_names.
bool read_code_page(const path_char* text, code_page& page)
{
    for (unsigned at = 0; at < code_page_count; ++at)
        if (is_word(text, code_page_names[at])) {
            // The place in code_page_names is taken as the value of the enumerator, so the names
            // must stand in the order of code_page. Without a match page is left alone.
            page = static_cast<code_page>(at);
            return true;
        }
    return false;
}

// Reads the value of --line-ends by its exact, lower-case name. The names must stand in the order
// of the enumerators of line_ends, as the place found becomes the value: "crlf", at 2, gives the
// enumerator whose value is 2.
bool read_line_ends(const path_char* text, line_ends& ends)
{
    constexpr const char* names[] = {"keep", "lf", "crlf"};
    for (unsigned at = 0; at < sizeof names / sizeof names[0]; ++at)
        if (is_word(text, names[at])) {
            ends = static_cast<line_ends>(at);
            return true;
        }
    return false;
}

// The suffix of a backup where --backup names none, as GNU cp, mv and install use.
constexpr path_char default_backup_suffix[] = {'~', 0};

// Whether text can end a name: it is not empty and holds no separator.
bool is_name_part(const path_char* text)
{
    // An empty suffix, as in "--backup=", would give the backup the very name of its original.
    if (*text == 0)
        return false;
    // Both '/' and the platform's own separator are refused, since with either one the suffix
    // would make a path into another folder instead of a longer name.
    for (; *text != 0; ++text)
        if (*text == '/' || *text == platform::separator)
            return false;
    return true;
}

// Ties a long name to the letter that apply_option switches on, so a new long option needs a row
// in the table and a case there. Letters such as 'A' or 'V' are internal: the loop over short
// options in parse_arguments does not accept them.
struct long_option {
    const char* name;
    // The short option it stands for, or 'h' for --help, 'V' for --version, 'A' for --allow-owner-change, 'F' for
    // --from, 'L' for --line-ends, 'a' for --ansi, 'P' for --part, 'C' for --copy-skipped, 'B' for --backup.
    char letter;
    // The value must be given, either after '=' or as the next argument; parse_arguments refuses
    // the option without it.
    bool takes_value;
    bool value_optional = false;  // it may take one after a '=' (--backup=SUFFIX), never in the next argument
};

// The order of the rows matters only for the order in which ambiguity_problem lists the names. A
// new name can make an abbreviation ambiguous that was not so before: "--f" already fits both
// force and from, while "--fo" fits force alone.
constexpr long_option long_options[] = {
    {"output", 'o', true},        {"in-place", 'i', false}, {"recursive", 'r', false},
    {"jobs", 'j', true},          {"force", 'f', false},    {"verbose", 'v', false},
    {"help", 'h', false},         {"version", 'V', false},  {"allow-owner-change", 'A', false},
    {"from", 'F', true},          {"line-ends", 'L', true}, {"ansi", 'a', true},
    {"dry-run", 'n', false},      {"part", 'P', true},      {"copy-skipped", 'C', false},
    {"backup", 'B', false, true},
};

// Whether name[0, length) is the start of the long option's name, or all of it.
bool abbreviates(const path_char* name, size length, const char* option)
{
    // The end of the option's name is tested first, so a longer name such as "jobsx" fails at the
    // end of "jobs" and reads no further. A length of 0, as from "--=x", fits every option and so
    // ends as ambiguous.
    for (size i = 0; i < length; ++i)
        if (option[i] == '\0' || static_cast<path_char>(option[i]) != name[i])
            return false;
    return true;
}

// Ends the line that tells why the arguments are wrong, with the argument where there is one, and writes it.
void end_problem(message_line& told, const path_char* argument)
{
    if (argument != nullptr) {
        told.add(" '");
        told.add_name(argument);
        told.add("'");
    }
    told.add("\n");
    write_line(told);
}

// Tells why the arguments are wrong, in one line before the short usage: problem, the number limit where
// there is one, then the argument.
void usage_problem(const char* problem, const path_char* argument, const unsigned long long* limit = nullptr)
{
    message_line told;
    told.add(program_name);
    told.add(": ");
    told.add(problem);
    // The limit follows problem directly, so a problem given with a limit has to end in a space,
    // as "can be at most " does.
    if (limit != nullptr) {
        told.add_number(*limit);
        told.add(":");
    }
    end_problem(told, argument);
}

// Tells that the value of --part names no part, with the most parts there may be.
void part_problem(const path_char* value)
{
    message_line told;
    told.add(program_name);
    told.add(": the part must be K/N, whole numbers with 1 <= K <= N <= ");
    told.add_number(most_parts);
    told.add(":");
    end_problem(told, value);
}

// Tells, in GNU's words, which long options the argument, name[0, length) after its "--", may stand for.
void ambiguity_problem(const path_char* argument, const path_char* name, size length)
{
    message_line told;
    told.add(program_name);
    told.add(": option '");
    told.add_name(argument);
    told.add("' is ambiguous; possibilities:");
    // Repeats the test by which parse_arguments counted its matches, with the same length, so the
    // names listed are those it counted: for "--f", '--force' and then '--from'.
    for (const long_option& option : long_options)
        if (abbreviates(name, length, option.name)) {
            told.add(" '--");
            told.add(option.name);
            told.add("'");
        }
    told.add("\n");
    write_line(told);
}

// Applies option letter with its value (null where it takes none); false after telling what is wrong.
bool apply_option(char letter, const path_char* value, settings& chosen, parse_result& result)
{
    // Serves long and short options alike. The letters o, j, F, L, a and P need a value that is
    // not null, which parse_arguments sees to; only B copes with null. An option given twice
    // simply overwrites, so "-j2 -j4" leaves 4 jobs.
    switch (letter) {
    case 'o':
        chosen.output_given = true;
        // Only the pointer is kept, as with the backup suffix, so the arguments must outlive the
        // settings. An empty name is accepted here and refused at the end of parse_arguments.
        chosen.output_folder = value;
        return true;
    case 'i': chosen.in_place = true; return true;
    case 'r': chosen.recursive = true; return true;
    case 'f': chosen.force = true; return true;
    case 'v': chosen.verbose = true; return true;
    case 'A': chosen.allow_owner_change = true; return true;
    case 'C': chosen.copy_skipped = true; return true;
    case 'B':
        // A null value means a bare --backup and takes the default, while "--backup=" brings an
        // empty text that is_name_part refuses. From here on a suffix that is not null is the sign
        // that --backup was given.
        chosen.backup_suffix = value != nullptr ? value : default_backup_suffix;
        if (is_name_part(chosen.backup_suffix))
            return true;
        usage_problem("the suffix of --backup must be a part of a name, not", chosen.backup_suffix);
        return false;
    case 'n': chosen.dry_run = true; return true;
    case 'j':
        switch (read_jobs(value, chosen.jobs)) {
        case jobs_reading::taken: return true;
        case jobs_reading::not_a_count:
            usage_problem("the number of jobs must be a whole number from 1:", value);
            break;
        case jobs_reading::too_many: {
            // A variable of its own, because usage_problem takes the limit by address, null
            // standing for no limit.
            const unsigned long long most = platform::most_threads;
            usage_problem("the number of jobs can be at most ", value, &most);
            break;
        }
        }
        // The breaks above leave only the inner switch, so both refusals of the count end here.
        return false;
    case 'F':
        if (read_code_page(value, chosen.conversion.from))
            return true;
        usage_problem("the code page must be 437, 850, 858, 1252 or 8859-1, not", value);
        return false;
    case 'L':
        if (read_line_ends(value, chosen.conversion.ends))
            return true;
        usage_problem("the line ends must be keep, lf or crlf, not", value);
        return false;
    case 'a':
        chosen.conversion.strip_ansi = is_word(value, "strip");
        if (chosen.conversion.strip_ansi)
            return true;
        usage_problem("--ansi takes strip, not", value);
        return false;
    case 'P':
        if (read_part(value, chosen.part))
            return true;
        part_problem(value);
        return false;
    case 'h': result = parse_result::help; return true;
    case 'V':
        // Help wins over version in whichever order they come. Reading goes on after either, so a
        // wrong option later in the line still ends in a usage error.
        if (result != parse_result::help)
            result = parse_result::version;
        return true;
    }
    // Reached by a letter that has no case above; the caller then returns a usage error without a
    // line that tells why.
    return false;
}

// Writes text on standard output, or tells why it cannot.
bool write_text(const char* text) { return write_output_text(text, path_length(text)); }

}  // namespace

// Goes through the arguments once, from 1 on as the first is the program's name, and checks how
// the options fit together only after the loop, since they may come in any order. Usage errors are
// told before returning; no_memory is returned without a message.
parse_result parse_arguments(int count, const path_char* const* arguments, settings& chosen, operand_list& operands)
{
    parse_result result = parse_result::run;
    bool options_end = false;
    for (int at = 1; at < count; ++at) {
        const path_char* argument = arguments[at];
        // A lone "-" and an empty argument count as operands, and so does everything after "--",
        // even "-r" or a second "--".
        if (options_end || argument[0] != '-' || argument[1] == 0) {
            if (!operands.add(argument))
                return parse_result::no_memory;
            continue;
        }
        if (argument[1] == '-' && argument[2] == 0) {
            options_end = true;
            continue;
        }
        if (argument[1] == '-') {
            const path_char* name = argument + 2;
            size name_length = 0;
            // Stops at '=' so that only the name is compared: "--out=DIR" is looked up as "out",
            // with length 3.
            while (name[name_length] != 0 && name[name_length] != '=')
                ++name_length;
            const long_option* found = nullptr;
            size matches = 0;
            for (const long_option& option : long_options) {
                if (!abbreviates(name, name_length, option.name))
                    continue;
                found = &option;
                ++matches;
                // The index stays within the option's name, since abbreviates has just matched
                // that many letters of it. Setting matches to 1 drops longer names that began
                // alike and were counted before.
                if (option.name[name_length] == '\0') {  // the whole name: never ambiguous
                    matches = 1;
                    break;
                }
            }
            if (found == nullptr) {
                usage_problem("unknown option", argument);
                return parse_result::usage_error;
            }
            if (matches > 1) {
                ambiguity_problem(argument, name, name_length);
                return parse_result::usage_error;
            }
            const path_char* value = nullptr;
            if (name[name_length] == '=') {
                // Refuses "--force=yes" and the like rather than dropping the value unseen.
                if (!found->takes_value && !found->value_optional) {
                    usage_problem("this option takes no value:", argument);
                    return parse_result::usage_error;
                }
                // With nothing after the '=' this is an empty text, not null, so the checks of
                // each value still see that one was given.
                value = name + name_length + 1;
            } else if (found->takes_value) {
                if (at + 1 == count) {
                    usage_problem("this option needs a value:", argument);
                    return parse_result::usage_error;
                }
                // The next argument is taken whatever it looks like, so "--output -i" names a
                // folder "-i". Moving at past it keeps the loop from reading it again. A bare
                // --backup does not come here, so what follows it stays an operand.
                value = arguments[++at];
            }
            if (!apply_option(found->letter, value, chosen, result))
                return parse_result::usage_error;
            continue;
        }
        // Takes a bundle letter by letter: "-rvj4" applies r and v, then j with the value "4".
        for (const path_char* letters = argument + 1; *letters != 0; ++letters) {
            const path_char letter = *letters;
            if (letter == 'o' || letter == 'j') {
                const path_char* value = letters + 1;
                if (*value == 0) {
                    if (at + 1 == count) {
                        usage_problem("this option needs a value:", argument);
                        return parse_result::usage_error;
                    }
                    value = arguments[++at];
                }
                if (!apply_option(static_cast<char>(letter), value, chosen, result))
                    return parse_result::usage_error;
                // The rest of the argument was the value, or was empty, so no letters are left to
                // read.
                break;
            }
            // Only these letters pass, so the internal ones of long_options are no short options:
            // "-h" is unknown. It also makes the cast to char below lossless where path_char is
            // wider.
            if (letter != 'i' && letter != 'r' && letter != 'f' && letter != 'v' && letter != 'n') {
                // Names the one letter at fault, not the whole bundle: "-rxv" is told as '-x'.
                const path_char unknown[] = {'-', letter, 0};
                usage_problem("unknown option", unknown);
                return parse_result::usage_error;
            }
            // The result can be ignored, as the cases of these five letters all return true.
            apply_option(static_cast<char>(letter), nullptr, chosen, result);
        }
    }
    // Returns before the checks below, so that --help and --version work without a mode or an
    // operand.
    if (result != parse_result::run)
        return result;
    // Equal means both or neither. Past this point exactly one is set, so the checks below need to
    // look at only one of the two.
    if (chosen.output_given == chosen.in_place) {
        usage_problem("give exactly one of -o DIR and -i", nullptr);
        return parse_result::usage_error;
    }
    if (chosen.copy_skipped && chosen.in_place) {
        usage_problem("--copy-skipped copies into the folder of -o, not with -i", nullptr);
        return parse_result::usage_error;
    }
    if (chosen.backup_suffix != nullptr && chosen.output_given) {
        usage_problem("--backup keeps the originals of -i, not with -o", nullptr);
        return parse_result::usage_error;
    }
    // The folder can be read here because apply_option sets it together with output_given.
    if (chosen.output_given && chosen.output_folder[0] == 0) {
        usage_problem("the folder of -o must have a name", nullptr);
        return parse_result::usage_error;
    }
    if (operands.count == 0) {
        usage_problem("no file or folder given", nullptr);
        return parse_result::usage_error;
    }
    return result;
}

void write_usage_hint()
{
    write_words(usage_lines);
    write_words("Try 'gscour-files --help' for more information.\n");
}

// Writes the help in four pieces, the number of jobs in the third. The && stops at the first piece
// that cannot be written, and the status is then 2.
int write_help()
{
    // Used only to turn the number into digits; it is never ended as a line, because
    // help_after_jobs continues it.
    message_line most_jobs;
    most_jobs.add_number(platform::most_threads);
    return write_text(usage_lines) && write_text(help_text) && write_output_text(most_jobs.text, most_jobs.length) &&
                   write_text(help_after_jobs)
               ? 0
               : 2;
}

int write_version() { return write_text(version_text) ? 0 : 2; }
