// The limits of one run of gscour-files, as its manual page (LIMITS) and doc/HACKING.md (Inside gscour-files) state
// them, held to the constants of the code: a constant changed without its documents fails here.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "../../src/files/folder_walk.h"
#include "../../src/files/linked_outputs.h"
#include "../../src/files/message_line.h"
#include "../../src/files/part_of.h"
#include "../../src/files/platform.h"
#include "../../src/files/written_outputs.h"

namespace {

// The figure as the documents write it, in groups of three digits: 1,000,000.
std::string grouped(unsigned long long figure)
{
    std::string digits = std::to_string(figure);
    for (size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return digits;
}

// The text of the file at path from the first line that starts with from up to the next that starts with until.
std::string part_of(const char* path, const std::string& from, const std::string& until)
{
    std::ifstream file(path);
    std::string line, part;
    bool inside = false;
    while (std::getline(file, line)) {
        if (inside && line.rfind(until, 0) == 0)
            break;
        if (!inside && line.rfind(from, 0) == 0)
            inside = true;
        if (inside)
            part += line + "\n";
    }
    return part;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: limits_test gscour-files.1.in HACKING.md\n");
        return 2;
    }
    // Each figure with the words about it where the figure alone would be found elsewhere in the text.
    const struct {
        const char* name;
        unsigned long long figure;
        const char* before;
        const char* after;
    } limits[] = {
        {"name_room", name_room, "", ""},
        {"platform::most_threads", platform::most_threads, "at most ", " threads"},
        {"most_linked_outputs", most_linked_outputs, "", ""},
        {"most_parts", most_parts, "", ""},
    };
    const struct {
        const char* document;
        std::string text;
    } parts[] = {
        {"the manual's LIMITS", part_of(argv[1], ".SH LIMITS", ".SH")},
        {"doc/HACKING.md's part on gscour-files", part_of(argv[2], "## Inside gscour-files", "## ")},
    };
    int failures = 0;
    for (const auto& part : parts) {
        if (part.text.empty()) {
            std::fprintf(stderr, "%s: not found\n", part.document);
            ++failures;
        }
        for (const auto& limit : limits) {
            const std::string stated = limit.before + grouped(limit.figure) + limit.after;
            if (part.text.find(stated) == std::string::npos) {
                std::fprintf(stderr, "%s does not give %s, '%s'\n", part.document, limit.name, stated.c_str());
                ++failures;
            }
        }
    }
    return failures == 0 ? 0 : 1;
}
