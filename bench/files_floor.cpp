// The floor that bench/files times gscour-files against: per file only what the work needs, with the same
// conversion, so that what gscour-files spends beyond it is its own. Walks the folder given (every folder below it,
// in no particular order), then threads take its files in turn: open, read 128 KiB blocks, write the converted
// bytes, close. With -o DIR into DIR's copy of the tree, opened with O_CREAT over whatever is there; with -i in
// place, through a temporary file beside each, renamed over it, with --fsync made durable before the rename.
// Nothing is judged, kept (times, permissions) or told; any failure ends the run with status 2.
//   files_floor [-j N] [--fsync] (-o DIR | -i) FOLDER
#include "convert_block.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr size block_size = 128 * 1024;

struct file {
    int source_folder;
    int target_folder;
    std::string name;
};

std::vector<file> files;
std::atomic<size> next_file{0};
bool in_place = false;
bool durable = false;

[[noreturn]] void fail(const char* what, const std::string& name)
{
    std::fprintf(stderr, "files_floor: %s %s: %s\n", what, name.c_str(), std::strerror(errno));
    std::exit(2);
}

// Lists the folder source, mirrored into target (the same folder in place), and every folder below it.
void walk(int source, int target)
{
    DIR* listing = fdopendir(dup(source));
    if (listing == nullptr)
        fail("list", "folder");
    while (const dirent* entry = readdir(listing)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        if (entry->d_type == DT_DIR) {
            const int inner = openat(source, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (inner < 0)
                fail("open", name);
            int inner_target = inner;
            if (!in_place) {
                if (mkdirat(target, name, 0755) != 0 && errno != EEXIST)
                    fail("make", name);
                inner_target = openat(target, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                if (inner_target < 0)
                    fail("open", name);
            }
            walk(inner, inner_target);
        } else if (entry->d_type == DT_REG) {
            files.push_back({source, target, name});
        }
    }
    closedir(listing);
}

void write_all(int to, const unsigned char* bytes, size count, const std::string& name)
{
    while (count > 0) {
        const ssize_t written = write(to, bytes, count);
        if (written <= 0)
            fail("write", name);
        bytes += written;
        count -= static_cast<size>(written);
    }
}

void convert(const file& work, unsigned char* in, unsigned char* out)
{
    const int input = openat(work.source_folder, work.name.c_str(), O_RDONLY | O_CLOEXEC);
    if (input < 0)
        fail("open", work.name);
    std::string temporary = ".floor-" + work.name;
    const char* output_name = in_place ? temporary.c_str() : work.name.c_str();
    const int output =
        openat(work.target_folder, output_name, O_WRONLY | O_CREAT | O_CLOEXEC | (in_place ? O_EXCL : O_TRUNC), 0644);
    if (output < 0)
        fail("create", work.name);
    for (;;) {
        const ssize_t got = read(input, in, block_size);
        if (got < 0)
            fail("read", work.name);
        if (got == 0)
            break;
        write_all(output, out, convert_block(in, static_cast<size>(got), out), work.name);
    }
    if (durable && fsync(output) != 0)
        fail("fsync", work.name);
    if (close(output) != 0 || close(input) != 0)
        fail("close", work.name);
    if (in_place && renameat(work.target_folder, output_name, work.target_folder, work.name.c_str()) != 0)
        fail("rename", work.name);
}

void work_loop()
{
    std::vector<unsigned char> in(block_size);
    std::vector<unsigned char> out(longest_replacement * block_size);
    for (size at; (at = next_file.fetch_add(1, std::memory_order_relaxed)) < files.size();)
        convert(files[at], in.data(), out.data());
}

}  // namespace

int main(int argc, char** argv)
{
    size threads = 1;
    const char* output = nullptr;
    int at = 1;
    for (; at < argc - 1; ++at) {
        if (std::strcmp(argv[at], "-j") == 0 && at + 1 < argc)
            threads = static_cast<size>(std::atoi(argv[++at]));
        else if (std::strcmp(argv[at], "-o") == 0 && at + 1 < argc)
            output = argv[++at];
        else if (std::strcmp(argv[at], "-i") == 0)
            in_place = true;
        else if (std::strcmp(argv[at], "--fsync") == 0)
            durable = true;
        else
            break;
    }
    if (at != argc - 1 || threads == 0 || in_place == (output != nullptr)) {
        std::fprintf(stderr, "usage: files_floor [-j N] [--fsync] (-o DIR | -i) FOLDER\n");
        return 1;
    }
    const int source = open(argv[at], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (source < 0)
        fail("open", argv[at]);
    int target = source;
    if (!in_place) {
        // The folder walked goes into DIR under its own last name, as with gscour-files -r -o.
        std::string part = argv[at];
        while (part.size() > 1 && part.back() == '/')
            part.pop_back();
        part = part.substr(part.find_last_of('/') + 1);
        if (mkdir(output, 0755) != 0 && errno != EEXIST)
            fail("make", output);
        const int out = open(output, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (out < 0 || (mkdirat(out, part.c_str(), 0755) != 0 && errno != EEXIST))
            fail("make", part);
        target = openat(out, part.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (target < 0)
            fail("open", part);
    }
    walk(source, target);
    std::vector<std::thread> started;
    for (size i = 1; i < threads; ++i)
        started.emplace_back(work_loop);
    work_loop();
    for (std::thread& thread : started)
        thread.join();
    return 0;
}
