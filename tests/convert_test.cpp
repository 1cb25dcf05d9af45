#include "byte_verdicts.h"
#include "convert_kernels.h"
#include "expected_bytes.h"
#include "hex.h"
#include "reference.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(Rules, EveryByteBecomesItsReplacement)
{
    for (int value = 0; value < 256; ++value) {
        const auto byte = static_cast<unsigned char>(value);
        EXPECT_EQ(hex(reference_replacement(byte)), hex(expected_replacement(byte)))
            << "byte " << hex_pairs({static_cast<char>(byte)});
    }
}

#if defined(GSCOUR_VECTOR_KERNELS)
// The byte tests inside the vector kernels, each built for its instruction set, say of every byte value in every
// lane what the fixture of replacements says: passes unchanged, is longer than one byte, begins with this byte.
TEST(KernelByteTests, AgreeWithTheFixtureForEveryByteInEveryLane)
{
    struct Finder {
        const char* kernel;
        void (*find)(byte_verdicts&);
    };
#define GSCOUR_VECTOR_KERNEL(name) {#name, find_byte_verdicts_##name},
    const Finder finders[] = {GSCOUR_VECTOR_KERNELS};
#undef GSCOUR_VECTOR_KERNEL
    const auto verdict = [](bool held) { return held ? 1 : 2; };
    for (const convert_kernel* kernel : runnable_kernels()) {
        for (const Finder& finder : finders) {
            if (std::string(finder.kernel) != kernel->name)
                continue;
            byte_verdicts found;
            finder.find(found);
            for (int value = 0; value < 256; ++value) {
                const std::string replacement = expected_replacement(static_cast<unsigned char>(value));
                const bool unchanged = replacement == std::string(1, static_cast<char>(value));
                const bool longer = replacement.size() > 1;
                if (!found.lookups) {
                    EXPECT_EQ(found.unchanged[value], verdict(unchanged))
                        << kernel->name << ": unchanged_bytes, byte " << value;
                    EXPECT_EQ(found.lengthening[value], verdict(longer))
                        << kernel->name << ": lengthened_bytes, byte " << value;
                    continue;
                }
                EXPECT_EQ(found.marked[value], verdict(longer)) << kernel->name << ": look_up's mark, byte " << value;
                if (!longer) {
                    EXPECT_EQ(found.first[value], static_cast<unsigned char>(replacement[0]))
                        << kernel->name << ": first_bytes, byte " << value;
                }
            }
        }
    }
}
#endif

// Every byte value, several times over, well inside the part of the input that the vector kernels take.
std::string every_byte_many_times()
{
    std::string input;
    for (int round = 0; round < 4; ++round)
        input += all_bytes();
    return input + std::string(group_size + group_lookahead, 'x');
}

// Each kernel, and convert_block with the one that it chooses.
TEST(Kernels, EachKernelAndConvertBlockGiveEveryByteItsReplacement)
{
    const std::string input = every_byte_many_times();
    std::vector<unsigned char> out(input.size() * longest_replacement);
    const auto length = convert_block(reinterpret_cast<const unsigned char*>(input.data()), input.size(), out.data());
    std::vector<std::pair<std::string, std::string>> outputs = {
        {"convert_block", std::string(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(length))}};
    for (const convert_kernel* kernel : runnable_kernels())
        outputs.emplace_back(kernel->name, kernel_conversion(input, *kernel));
    for (const auto& [name, output] : outputs)
        EXPECT_EQ(first_difference(input, output), "") << name;
}

std::size_t offset_of_difference(const std::string& a, const std::string& b)
{
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    return at;
}

// Every byte value at every position of inputs whose lengths straddle the sizes the kernels work in, amid
// bytes that pass unchanged, that are replaced one for one, and that lengthen.
TEST(Kernels, EqualReferenceForEveryByteAtEveryPosition)
{
    struct Background {
        char byte;
        std::vector<std::size_t> lengths;
        std::size_t from;  // the first position tried
    };
    // Up to 127 bytes only the word kernel, the AVX-512 kernel (from 64 on) and the table take part; from 128 on,
    // one or more groups of every vector kernel. After 1 KiB of lengthening bytes the lookup kernels move their
    // groups through a buffer, a batch at a time.
    const Background backgrounds[] = {
        {'x', {1, 7, 8, 9, 63, 64, 65, 127, 128, 129, 192, 193, 257}, 0},
        {'\xCD', {9, 128, 257}, 0},
        {'\x91', {129, 193}, 0},
        {'\t', {1240}, 1000},
    };
    const std::vector<const convert_kernel*> all = runnable_kernels();
    for (const Background& background : backgrounds) {
        const std::string around = reference_replacement(static_cast<unsigned char>(background.byte));
        for (std::size_t length : background.lengths) {
            std::string input(length, background.byte);
            for (std::size_t position = background.from; position < length; ++position) {
                std::string before, after;
                for (std::size_t i = 0; i < position; ++i)
                    before += around;
                for (std::size_t i = position + 1; i < length; ++i)
                    after += around;
                for (int value = 0; value < 256; ++value) {
                    input[position] = static_cast<char>(value);
                    const std::string expected =
                        before + reference_replacement(static_cast<unsigned char>(value)) + after;
                    for (const convert_kernel* kernel : all) {
                        const std::string actual = kernel_conversion(input, *kernel);
                        if (actual != expected) {
                            const std::size_t from = offset_of_difference(actual, expected) / 16 * 16;
                            ADD_FAILURE()
                                << kernel->name << ": byte " << value << " at " << position << " of " << length
                                << " amid " << hex(std::string(1, background.byte)) << "\noutput from byte " << from
                                << ":\nexpected " << hex(expected.substr(from, 64)) << "\nactual   "
                                << hex(actual.substr(from, 64));
                            return;
                        }
                    }
                }
                input[position] = background.byte;
            }
        }
    }
}

// Memory whose last byte lies just before a page that may not be touched: a read or write past the end stops the
// test at once.
class guarded_bytes {
public:
    explicit guarded_bytes(std::size_t capacity)
    {
        page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        usable = (capacity + page - 1) / page * page;
        void* const mapped = mmap(nullptr, usable + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED || mprotect(static_cast<unsigned char*>(mapped) + usable, page, PROT_NONE) != 0)
            throw std::runtime_error("cannot map a guarded page");
        start = static_cast<unsigned char*>(mapped);
    }
    ~guarded_bytes() { munmap(start, usable + page); }
    guarded_bytes(const guarded_bytes&) = delete;
    guarded_bytes& operator=(const guarded_bytes&) = delete;
    // The last count bytes before the guard page.
    unsigned char* last(std::size_t count) { return start + usable - count; }

private:
    unsigned char* start;
    std::size_t usable, page;
};

// What the test was doing when a guard page was touched, and where the input's guard page begins.
const char* guard_kernel = "";
std::size_t guard_length = 0;
const unsigned char* input_guard = nullptr;

extern "C" void report_guard_touched(int, siginfo_t* info, void*)
{
    const auto* const touched = static_cast<const unsigned char*>(info->si_addr);
    const bool input = touched >= input_guard && touched < input_guard + sysconf(_SC_PAGESIZE);
    char line[160];
    const int length = std::snprintf(line, sizeof line, "kernel %s went past its %s, converting %zu bytes\n",
                                     guard_kernel, input ? "input" : "output", guard_length);
    if (length > 0 && write(STDERR_FILENO, line, static_cast<std::size_t>(length)) < 0)
        _exit(3);
    _exit(2);
}

// Every kernel, on input that ends right before a guard page, converting into an output of exactly the documented
// size that ends before another: inputs of every length up to two groups and their lookahead past the sizes the
// kernels work in, plain or all lengthening, and with a lengthening byte at each of the last places.
TEST(Kernels, ReadAndWriteNothingPastTheirBuffers)
{
    constexpr std::size_t longest = 2 * (group_size + group_lookahead) + 1;
    guarded_bytes in(longest), out(longest * longest_replacement);
    input_guard = in.last(0);
    struct sigaction report {};
    report.sa_sigaction = report_guard_touched;
    report.sa_flags = SA_SIGINFO;
    sigaction(SIGSEGV, &report, nullptr);
    sigaction(SIGBUS, &report, nullptr);
    for (const convert_kernel* kernel : runnable_kernels()) {
        guard_kernel = kernel->name;
        for (std::size_t length = 1; length <= longest; ++length) {
            guard_length = length;
            unsigned char* const input = in.last(length);
            unsigned char* const output = out.last(length * longest_replacement);
            const auto convert = [&](const std::string& text) {
                std::copy(text.begin(), text.end(), input);
                const std::size_t written = convert_block_with(*kernel, input, length, output);
                EXPECT_EQ(std::string(output, output + written), reference_conversion(text))
                    << kernel->name << ", " << length << " bytes: " << hex(text);
            };
            convert(std::string(length, 'x'));
            convert(std::string(length, '\t'));
            for (std::size_t from_end = 1; from_end <= std::min(length, group_size + group_lookahead); ++from_end) {
                std::string text(length, 'x');
                text[length - from_end] = '\t';
                convert(text);
            }
        }
    }
    signal(SIGSEGV, SIG_DFL);
    signal(SIGBUS, SIG_DFL);
}

TEST(Kernels, EqualReferenceOnRandomInput)
{
    std::mt19937 random(20261221);
    // Share of bytes drawn from outside 0x20-0x7F: none, as in prose, dense, and every byte equally likely.
    const double shares[] = {0.0, 0.01, 0.3, 1.0};
    for (double share : shares) {
        std::bernoulli_distribution special(share);
        std::uniform_int_distribution<int> any(0, 255), plain(0x20, 0x7F);
        std::uniform_int_distribution<std::size_t> length(0, 5000);
        for (int round = 0; round < 200; ++round) {
            std::string input(length(random), '\0');
            for (char& c : input)
                c = static_cast<char>(special(random) ? any(random) : plain(random));
            const std::string expected = reference_conversion(input);
            for (const convert_kernel* kernel : runnable_kernels())
                ASSERT_EQ(kernel_conversion(input, *kernel), expected)
                    << kernel->name << ", share " << share << ", input " << hex(input);
        }
    }
}

// Text of one kind: plain, with an accent now and then, box drawing, tabs, or anything.
std::string text_of(char kind, std::size_t length, std::mt19937& random)
{
    std::uniform_int_distribution<int> plain(0x20, 0x7E), any(0, 255), percent(0, 99);
    const std::string box = "\xC9\xCD\xBB\xBA\xC8\xBC\xB0\xB1\xB2\xDB\x1B[1;37m\r\n";
    std::string text(length, ' ');
    for (char& c : text) {
        switch (kind) {
        case 'p': c = static_cast<char>(plain(random)); break;  // plain
        case 'a': c = static_cast<char>(percent(random) == 0 ? 0x80 + percent(random) % 40 : plain(random)); break;
        case 'b': c = box[static_cast<std::size_t>(any(random)) % box.size()]; break;         // box drawing
        case 't': c = static_cast<char>(percent(random) < 20 ? '\t' : plain(random)); break;  // tabs
        default: c = static_cast<char>(any(random)); break;                                   // anything
        }
    }
    return text;
}

// Long inputs of stretches of every kind and of any length, so that groups and blocks of each kind begin anywhere.
TEST(Kernels, EqualReferenceOnMixedInput)
{
    std::mt19937 random(437);
    std::uniform_int_distribution<std::size_t> stretch(1, 48 * 1024), kind(0, 4);
    for (int round = 0; round < 12; ++round) {
        std::string input;
        while (input.size() < 128 * 1024)
            input += text_of("pabtr"[kind(random)], stretch(random), random);
        const std::string expected = reference_conversion(input);
        for (const convert_kernel* kernel : runnable_kernels())
            ASSERT_EQ(kernel_conversion(input, *kernel), expected) << kernel->name << ", round " << round;
    }
}

}  // namespace
