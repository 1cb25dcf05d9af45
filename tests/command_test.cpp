// Runs the built program as users run it: real files, pipes, devices and a terminal on its standard streams.
#include "expected_bytes.h"
#include "hex.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string eight_spaces(8, ' ');

enum class In { file, pipe, empty_pipe, dev_null, terminal, closed, directory, named };
enum class Out { file, dev_full, closed, broken_pipe, broken_pipe_sigpipe_ignored, appended_to_input, close_fails };

struct Result {
    std::string out;
    std::string err;
    int status;  // the exit status, or 128 plus the signal that ended the process
};

std::string read_file(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The usage screen from its fixture, with the build's version in place of "@VERSION@".
const std::string& usage_screen()
{
    static const std::string screen = [] {
        const std::string placeholder = "@VERSION@";
        std::string text = read_file(GSCOUR_USAGE_SCREEN);
        const std::size_t at = text.find(placeholder);
        if (at == std::string::npos)
            throw std::runtime_error(GSCOUR_USAGE_SCREEN " is missing or holds no " + placeholder);
        return text.replace(at, placeholder.size(), GSCOUR_VERSION);
    }();
    return screen;
}

void write_file(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string scratch_folder()
{
    static const std::string folder = [] {
        std::string pattern = (getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") + std::string("/gscour-test-XXXXXX");
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a scratch folder");
        return pattern;
    }();
    return folder;
}

const char* const program_command[] = {GSCOUR_PROGRAM_COMMAND};

// Has the program load library before its own; under an emulator, the emulated program does. The loader splits
// LD_PRELOAD at spaces and colons, and QEMU_SET_ENV at commas, which the build folder's name may hold: the library
// is named by a link in the scratch folder.
void preload(const char* library)
{
    const std::string link = scratch_folder() + "/preloaded.so";
    // There already after the first case; any other failure shows as the loader's own, in the case's output.
    (void)!symlink(library, link.c_str());
    const bool emulated = sizeof program_command / sizeof program_command[0] > 1;
    setenv(emulated ? "QEMU_SET_ENV" : "LD_PRELOAD", (emulated ? "LD_PRELOAD=" + link : link).c_str(), 1);
    // AddressSanitizer's runtime, in a build with it, would otherwise refuse to come after the library.
    const char* const options = getenv("ASAN_OPTIONS");
    setenv("ASAN_OPTIONS", (std::string(options ? options : "") + ":verify_asan_link_order=0").c_str(), 1);
}

// Replaces the process with gscour and args; in a cross build the program runs under its emulator.
[[noreturn]] void exec_program(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const char* word : program_command)
        argv.push_back(const_cast<char*>(word));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

// Waits for the child, giving up after a bound so that a program waiting for input fails the test instead of hanging
// it; stores the resources the child used in usage, if given.
int wait_bounded(pid_t child, rusage* usage = nullptr)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = 0;
    while (wait4(child, &status, WNOHANG, usage) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            ADD_FAILURE() << "gscour did not finish within 30 s: it waits for input it should not read";
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Opens a new pseudo-terminal through the POSIX calls: its controlling side and the side a program reads from.
bool open_terminal(int& controlling, int& program_side)
{
    controlling = posix_openpt(O_RDWR | O_NOCTTY);
    if (controlling < 0 || grantpt(controlling) != 0 || unlockpt(controlling) != 0)
        return false;
    const char* name = ptsname(controlling);
    program_side = name ? open(name, O_RDWR | O_NOCTTY) : -1;
    return program_side >= 0;
}

// Runs gscour with args, its standard input and output set up as in and out say; for In::named, input is a path.
Result run(const std::vector<std::string>& args, In in, const std::string& input = "", Out out = Out::file,
           off_t offset = 0)
{
    const std::string folder = scratch_folder();
    const std::string in_path = folder + "/in", out_path = folder + "/out", err_path = folder + "/err";
    write_file(in_path, input);
    write_file(out_path, "");
    write_file(err_path, "");

    int in_pipe[2] = {-1, -1}, out_pipe[2] = {-1, -1}, terminal = -1, terminal_side = -1;
    if (in == In::pipe || in == In::empty_pipe) {
        EXPECT_EQ(pipe(in_pipe), 0);
    }
    if (out == Out::broken_pipe || out == Out::broken_pipe_sigpipe_ignored) {
        EXPECT_EQ(pipe(out_pipe), 0);
    }
    if (in == In::terminal) {
        EXPECT_TRUE(open_terminal(terminal, terminal_side));
    }

    const pid_t child = fork();
    if (child == 0) {
        int stdin_fd = -1;
        switch (in) {
        case In::file:
            stdin_fd = open(in_path.c_str(), O_RDONLY);
            lseek(stdin_fd, offset, SEEK_SET);
            break;
        case In::pipe:
        case In::empty_pipe:
            stdin_fd = in_pipe[0];
            close(in_pipe[1]);
            break;
        case In::dev_null: stdin_fd = open("/dev/null", O_RDONLY); break;
        case In::terminal: stdin_fd = terminal_side; break;
        case In::directory: stdin_fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY); break;
        case In::named: stdin_fd = open(input.c_str(), O_RDONLY); break;
        case In::closed: break;
        }
        int stdout_fd = -1;
        switch (out) {
        case Out::file: stdout_fd = open(out_path.c_str(), O_WRONLY); break;
        case Out::close_fails:
            stdout_fd = open(out_path.c_str(), O_WRONLY);
            preload(GSCOUR_CLOSE_FAILS);
            break;
        case Out::dev_full: stdout_fd = open("/dev/full", O_WRONLY); break;
        case Out::broken_pipe:
        case Out::broken_pipe_sigpipe_ignored:
            stdout_fd = out_pipe[1];
            close(out_pipe[0]);
            break;
        case Out::appended_to_input: stdout_fd = open(in_path.c_str(), O_WRONLY | O_APPEND); break;
        case Out::closed: break;
        }
        const int stderr_fd = open(err_path.c_str(), O_WRONLY);
        if (stdin_fd >= 0)
            dup2(stdin_fd, 0);
        else
            close(0);
        if (stdout_fd >= 0)
            dup2(stdout_fd, 1);
        else
            close(1);
        dup2(stderr_fd, 2);
        for (int fd = 3; fd < 256; ++fd)
            close(fd);
        signal(SIGPIPE, out == Out::broken_pipe_sigpipe_ignored ? SIG_IGN : SIG_DFL);
        exec_program(args);
    }
    if (in == In::pipe || in == In::empty_pipe) {
        close(in_pipe[0]);
        // The program may rightly stop reading early; the rest of the input is then simply not delivered.
        for (std::size_t sent = 0; sent < input.size();) {
            const ssize_t n = write(in_pipe[1], input.data() + sent, input.size() - sent);
            if (n <= 0)
                break;
            sent += static_cast<std::size_t>(n);
        }
        close(in_pipe[1]);
    }
    if (out == Out::broken_pipe || out == Out::broken_pipe_sigpipe_ignored) {
        close(out_pipe[0]);
        close(out_pipe[1]);
    }
    const int status = wait_bounded(child);
    if (in == In::terminal) {
        close(terminal);
        close(terminal_side);
    }
    return {read_file(out == Out::appended_to_input ? in_path : out_path), read_file(err_path), status};
}

void expect_result(const Result& actual, const std::string& out, const std::string& err, int status)
{
    EXPECT_EQ(actual.status, status);
    EXPECT_EQ(hex(actual.err), hex(err)) << "standard error: " << actual.err;
    if (actual.out.size() < 4096 && out.size() < 4096)
        EXPECT_EQ(hex(actual.out), hex(out));
    else
        EXPECT_TRUE(actual.out == out) << "output of " << actual.out.size() << " bytes, expected " << out.size();
}

class CommandTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { signal(SIGPIPE, SIG_IGN); }
};

// The fixture's case called name.
named_case fixture_case(const std::string& name)
{
    for (const named_case& c : read_cases(GSCOUR_CASES, GSCOUR_SAMPLE))
        if (c.name == name)
            return c;
    throw std::runtime_error(std::string(GSCOUR_CASES) + " has no case \"" + name + "\"");
}

// Plain tabs and æ at the offsets where reads and buffers are likely to end.
std::string with_specials_at_edges(std::string& expected)
{
    const std::size_t edges[] = {4095, 4096, 65535, 65536, 131071, 131072, 262143, 262144};
    std::string input(300000, 'x');
    for (std::size_t edge : edges) {
        input[edge - 1] = '\t';
        input[edge] = '\x91';
    }
    expected.clear();
    for (std::size_t i = 0; i < input.size(); ++i)
        expected += input[i] == '\t' ? eight_spaces : input[i] == '\x91' ? "ae" : std::string(1, input[i]);
    return input;
}

TEST_F(CommandTest, FiltersTheSameThroughAFileAndAPipe)
{
    std::vector<named_case> cases = read_cases(GSCOUR_CASES, GSCOUR_SAMPLE);
    named_case edges{"specials at buffer edges", "", ""};
    edges.input = with_specials_at_edges(edges.output);
    cases.push_back(edges);
    for (const named_case& c : cases) {
        for (In in : {In::file, In::pipe}) {
            SCOPED_TRACE(c.name + (in == In::file ? " (file)" : " (pipe)"));
            const Result result = run({}, in, c.input);
            expect_result(result, c.output, "", 0);
            EXPECT_EQ(first_difference(c.input, result.out), "");
        }
    }
}

TEST_F(CommandTest, WrongInvocationGetsTheUsageScreenAndReadsNothing)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
        In in;
        std::string input;
    };
    const Case cases[] = {
        {"an argument", {"-h"}, In::file, "abc"},
        {"an empty argument", {""}, In::file, "abc"},
        {"an argument before a pipe", {"x"}, In::pipe, "abc"},
        {"an argument and no standard input", {"x"}, In::closed, ""},
        {"an empty file", {}, In::file, ""},
        {"/dev/null", {}, In::dev_null, ""},
        {"a terminal", {}, In::terminal, ""},
        {"an empty pipe", {}, In::empty_pipe, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_result(run(c.args, c.in, c.input), "", usage_screen(), 1);
    }
}

TEST_F(CommandTest, FailuresAreReportedWithStatus2)
{
    struct Case {
        const char* name;
        In in;
        Out out;
        std::string err;
    };
    const Case cases[] = {
        {"a full device", In::file, Out::dev_full, "gscour: write error: No space left on device\n"},
        {"a full device behind a pipe", In::pipe, Out::dev_full, "gscour: write error: No space left on device\n"},
        {"closed standard output", In::file, Out::closed, "gscour: write error: Bad file descriptor\n"},
        // A network file system may report a write that failed only when the file is closed.
        {"a file whose close fails", In::file, Out::close_fails, "gscour: write error: Input/output error\n"},
        {"closed standard input", In::closed, Out::file, "gscour: standard input: Bad file descriptor\n"},
        {"a directory as input", In::directory, Out::file, "gscour: read error: Is a directory\n"},
        // The output did not reach its reader; with SIGPIPE ignored, that is a write error like any other.
        {"a closed pipe with SIGPIPE ignored", In::file, Out::broken_pipe_sigpipe_ignored,
         "gscour: write error: Broken pipe\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result result = run({}, c.in, "Caf\x82\n", c.out);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, c.err);
    }
}

TEST_F(CommandTest, ABrokenPipeEndsTheRunQuietly)
{
    const Result result = run({}, In::file, std::string(1 << 20, 'x'), Out::broken_pipe);
    EXPECT_EQ(result.status, 128 + SIGPIPE);
    EXPECT_EQ(result.err, "");
}

// Linux alone shows a process's descriptor flags (in /proc) and has files whose size is more than they hold (in
// /sys): the tests that read them are registered on Linux only.
#if defined(__linux__)
enum class SlowPeer { writer_on_input, reader_on_output };

struct PeerRun {
    Result result;
    bool kept_nonblocking;  // the descriptor was still non-blocking halfway through the run
    double cpu_seconds;     // user and system time of gscour
    double wall_seconds;
};

// Whether descriptor of process is non-blocking, from the flags Linux shows for it.
bool is_nonblocking(pid_t process, int descriptor)
{
    std::istringstream info(read_file("/proc/" + std::to_string(process) + "/fdinfo/" + std::to_string(descriptor)));
    for (std::string key; info >> key;) {
        if (key == "flags:") {
            std::string octal;
            info >> octal;
            return (std::stoul(octal, nullptr, 8) & O_NONBLOCK) != 0;
        }
    }
    return false;
}

// Waits up to 30 s for events on descriptor; false if they did not come.
bool ready(int descriptor, short events)
{
    pollfd wait_for{descriptor, events, 0};
    return poll(&wait_for, 1, 30000) == 1;
}

// Runs gscour with one standard stream a non-blocking pipe that this process feeds 4 KiB or drains 64 KiB at a
// time, pausing after each step, and the other stream a file holding input or taking the output.
PeerRun run_beside_slow_peer(SlowPeer peer, const std::string& input)
{
    const bool on_input = peer == SlowPeer::writer_on_input;
    const std::string folder = scratch_folder();
    const std::string in_path = folder + "/in", out_path = folder + "/out", err_path = folder + "/err";
    write_file(in_path, input);
    write_file(out_path, "");
    write_file(err_path, "");
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    const int ours = on_input ? ends[1] : ends[0], theirs = on_input ? ends[0] : ends[1];
    EXPECT_EQ(fcntl(theirs, F_SETFL, fcntl(theirs, F_GETFL) | O_NONBLOCK), 0);

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        dup2(on_input ? theirs : open(in_path.c_str(), O_RDONLY), 0);
        dup2(on_input ? open(out_path.c_str(), O_WRONLY) : theirs, 1);
        dup2(open(err_path.c_str(), O_WRONLY), 2);
        for (int fd = 3; fd < 256; ++fd)
            close(fd);
        signal(SIGPIPE, SIG_DFL);
        exec_program({});
    }
    close(theirs);
    // Halfway, more has passed than the pipe holds, so gscour is running, and it still has work left.
    const std::size_t step = on_input ? 4096 : 65536, halfway = input.size() / 2;
    bool kept_nonblocking = false;
    std::string out;
    std::size_t passed = 0;
    for (bool checked = false;; passed += step) {
        if (!checked && passed >= halfway) {
            kept_nonblocking = is_nonblocking(child, on_input ? 0 : 1);
            checked = true;
        }
        if (on_input) {
            if (passed >= input.size() || !ready(ours, POLLOUT))
                break;
            const std::size_t count = std::min(step, input.size() - passed);
            if (write(ours, input.data() + passed, count) != static_cast<ssize_t>(count))
                break;
        } else {
            char buffer[65536];
            const ssize_t got = ready(ours, POLLIN) ? read(ours, buffer, step) : -1;
            if (got <= 0)
                break;
            out.append(buffer, static_cast<std::size_t>(got));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    close(ours);
    rusage usage{};
    const int status = wait_bounded(child, &usage);
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return {{on_input ? read_file(out_path) : out, read_file(err_path), status}, kept_nonblocking, cpu, wall.count()};
}

// A caller may leave O_NONBLOCK set on a pipe it shares with gscour; the pipe is still read or written to its
// end, waiting for the slow peer instead of spinning, and the flag is left to the caller.
TEST_F(CommandTest, NonBlockingPipesAreReadAndWrittenToTheirEndWithoutBusyWaiting)
{
    std::string edges_expected;
    const std::string edges = with_specials_at_edges(edges_expected);
    for (SlowPeer peer : {SlowPeer::writer_on_input, SlowPeer::reader_on_output}) {
        SCOPED_TRACE(peer == SlowPeer::writer_on_input ? "a slow writer on standard input"
                                                       : "a slow reader on standard output");
        // gscour enlarges a pipe on its output up to 1 MiB, so a reader must be left far more than that.
        std::string input, expected;
        for (int i = 0; i < (peer == SlowPeer::writer_on_input ? 1 : 14); ++i) {
            input += edges;
            expected += edges_expected;
        }
        const PeerRun run = run_beside_slow_peer(peer, input);
        expect_result(run.result, expected, "", 0);
        EXPECT_TRUE(run.kept_nonblocking) << "halfway through, gscour had ended or had cleared O_NONBLOCK";
        // Not a speed check: a program that retries at once instead of waiting uses about as much CPU as wall time
        // (0.24-0.30 s of 0.30 s, measured), one that waits only its start-up and conversion (2 ms natively,
        // 40 ms under qemu-user).
        EXPECT_LT(run.cpu_seconds, run.wall_seconds / 2)
            << "gscour used " << run.cpu_seconds << " s of CPU in " << run.wall_seconds << " s: it busy-waits";
    }
}

// The state that Linux shows for process: R running, S waiting in a call, T stopped, Z ended; 0 if it is gone.
char process_state(pid_t process)
{
    const std::string stat = read_file("/proc/" + std::to_string(process) + "/stat");
    const std::size_t end_of_name = stat.rfind(')');
    return end_of_name == std::string::npos || end_of_name + 2 >= stat.size() ? 0 : stat[end_of_name + 2];
}

// The program that process runs, or "" if it has ended.
std::string program_of(pid_t process)
{
    char path[4096];
    const ssize_t length = readlink(("/proc/" + std::to_string(process) + "/exe").c_str(), path, sizeof path);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : "";
}

// Waits up to 30 s for process, a child that runs gscour once it is started, to be in one of states; false if it
// was not.
bool wait_for_state(pid_t process, const std::string& states)
{
    const std::string ours = program_of(getpid());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (states.find(process_state(process)) == std::string::npos || program_of(process) == ours) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A socket whose reads or writes have a timeout, as a caller's server may hand over, gets its waiting call ended
// with EINTR by Linux when the process is stopped and continued (job control), though gscour catches no signal:
// the call is tried again. gscour is stopped twice while it waits, so that at least once no byte had passed yet.
TEST_F(CommandTest, AReadOrWriteInterruptedByAStopIsTriedAgain)
{
    std::string edges_expected;
    const std::string edges = with_specials_at_edges(edges_expected);
    for (bool on_input : {true, false}) {
        SCOPED_TRACE(on_input ? "a socket on standard input" : "a socket on standard output");
        const named_case road = fixture_case("the road of one file");
        std::string input = road.input, expected = road.output;
        for (int i = 0; !on_input && i < 7; ++i) {  // far more than the socket holds
            input += edges;
            expected += edges_expected;
        }
        const std::string in_path = scratch_folder() + "/in", out_path = scratch_folder() + "/out";
        write_file(in_path, input);
        write_file(out_path, "");
        int ends[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
        const timeval timeout{60, 0};
        ASSERT_EQ(setsockopt(ends[1], SOL_SOCKET, on_input ? SO_RCVTIMEO : SO_SNDTIMEO, &timeout, sizeof timeout), 0);
        const pid_t child = fork();
        if (child == 0) {
            dup2(on_input ? ends[1] : open(in_path.c_str(), O_RDONLY), 0);
            dup2(on_input ? open(out_path.c_str(), O_WRONLY) : ends[1], 1);
            for (int fd = 3; fd < 256; ++fd)
                close(fd);
            exec_program({});
        }
        close(ends[1]);
        for (int stop = 0; stop < 2 && wait_for_state(child, "S"); ++stop) {
            kill(child, SIGSTOP);
            EXPECT_TRUE(wait_for_state(child, "T"));
            kill(child, SIGCONT);
            EXPECT_TRUE(wait_for_state(child, "RSZ"));
        }
        std::string out;
        if (on_input) {
            EXPECT_EQ(write(ends[0], input.data(), input.size()), static_cast<ssize_t>(input.size()));
            shutdown(ends[0], SHUT_WR);
        } else {
            char buffer[65536];
            for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;)
                out.append(buffer, static_cast<std::size_t>(n));
        }
        close(ends[0]);
        EXPECT_EQ(wait_bounded(child), 0);
        const std::string got = on_input ? read_file(out_path) : out;
        EXPECT_TRUE(got == expected) << "output of " << got.size() << " bytes, expected " << expected.size();
    }
}
#endif

// Starts gscour reading input and writing into a new pipe, whose reading end it stores in output.
pid_t start_into_pipe(int input, int& output)
{
    int out_pipe[2];
    if (pipe(out_pipe) != 0)
        throw std::runtime_error("cannot make a pipe");
    const pid_t child = fork();
    if (child == 0) {
        dup2(input, 0);
        dup2(out_pipe[1], 1);
        for (int fd = 3; fd < 256; ++fd)
            close(fd);
        exec_program({});
    }
    close(out_pipe[1]);
    output = out_pipe[0];
    return child;
}

// A pipe may pause for good (a log followed as it grows): what it has delivered is written before gscour waits
// for more.
TEST_F(CommandTest, WhatAPipeHasDeliveredIsWrittenBeforeItsEnd)
{
    int in_pipe[2], output;
    ASSERT_EQ(pipe(in_pipe), 0);
    const pid_t child = start_into_pipe(in_pipe[0], output);
    close(in_pipe[0]);
    const named_case road = fixture_case("the road of one file");
    ASSERT_EQ(write(in_pipe[1], road.input.data(), road.input.size()), static_cast<ssize_t>(road.input.size()));
    const std::string& expected = road.output;
    std::string got;
    pollfd ready{output, POLLIN, 0};
    char buffer[64];
    while (got.size() < expected.size() && poll(&ready, 1, 30000) == 1) {
        const ssize_t n = read(output, buffer, sizeof buffer);
        if (n <= 0)
            break;
        got.append(buffer, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(hex(got), hex(expected)) << "the output of a line waited for the end of the input";
    close(in_pipe[1]);
    close(output);
    EXPECT_EQ(wait_bounded(child), 0);
}

TEST_F(CommandTest, OutputAppendedToItsOwnInputStopsAtTheStartingSize)
{
    expect_result(run({}, In::file, "ab\x82\t\n", Out::appended_to_input), "ab\x82\t\nabe" + eight_spaces + "\n", "",
                  0);
}

// One file as both standard input and standard output, handed over as a caller's shell or program can.
struct OwnFileCase {
    const char* name;
    int input_flags;
    off_t input_position;
    int output_flags;
    off_t output_position;  // -1: the end of the file
    bool one_descriptor;    // standard input is standard output's descriptor, sharing its offset
    std::string after;      // the file afterwards, where the run is not refused
};

// Runs gscour with standard input and output on one file holding input, as c says; out is the file afterwards.
Result run_on_own_file(const OwnFileCase& c, const std::string& input)
{
    const std::string path = scratch_folder() + "/own", err_path = scratch_folder() + "/err";
    write_file(path, input);
    write_file(err_path, "");
    const pid_t child = fork();
    if (child == 0) {
        const int output = open(path.c_str(), c.output_flags);
        lseek(output, c.output_position < 0 ? 0 : c.output_position, c.output_position < 0 ? SEEK_END : SEEK_SET);
        const int input_fd = c.one_descriptor ? output : open(path.c_str(), c.input_flags);
        if (!c.one_descriptor)
            lseek(input_fd, c.input_position, SEEK_SET);
        dup2(input_fd, 0);
        dup2(output, 1);
        dup2(open(err_path.c_str(), O_WRONLY), 2);
        for (int fd = 3; fd < 256; ++fd)
            close(fd);
        exec_program({});
    }
    const int status = wait_bounded(child);
    return {read_file(path), read_file(err_path), status};
}

// Output into its own input's file is refused before anything is read, and the file stays as it was, where and
// only where a write could land on input not yet read: up to eight bytes per byte read (a tab's eight spaces)
// overtake the reading from behind. Output from the end on, far enough behind, or appended through an open file
// of its own, is filtered.
TEST_F(CommandTest, OutputThatWouldOverwriteItsOwnInputIsRefused)
{
    std::string input, filtered;
    for (int line = 0; line < 30000; ++line) {  // 180,000 bytes: more than one read takes
        input += "a\tb\tc\n";
        filtered += "a" + eight_spaces + "b" + eight_spaces + "c\n";
    }
    // The last 10 bytes, "b\tc\na\tb\tc\n", filtered into 31 over the start of the file.
    const std::string last_ten = "b" + eight_spaces + "c\na" + eight_spaces + "b" + eight_spaces + "c\n";
    const std::string refused;
    const OwnFileCase cases[] = {
        {"<f 1<>f", O_RDONLY, 0, O_RDWR, 0, false, refused},
        {"<f 1<>f, output in the middle", O_RDONLY, 0, O_RDWR, 90000, false, refused},
        {"<f 1<>f, output on the last byte", O_RDONLY, 0, O_RDWR, 179999, false, refused},
        {"<f 1<>f, input read past the output's position", O_RDONLY, 60, O_RDWR, 0, false, refused},
        {"<>f >&0", O_RDONLY, 0, O_RDWR, 0, true, refused},
        {"one descriptor for reading and appending", O_RDONLY, 0, O_RDWR | O_APPEND, 0, true, refused},
        {"<f 1<>f, output at the end", O_RDONLY, 0, O_RDWR, -1, false, input + filtered},
        {"<f 1<>f, output a byte past the end", O_RDONLY, 0, O_RDWR, 180001, false, input + '\0' + filtered},
        {"<f 1<>f, 10 bytes left, output at the start", O_RDONLY, 179990, O_RDWR, 0, false,
         last_ten + input.substr(last_ten.size())},
        {"<f >>f", O_RDONLY, 0, O_WRONLY | O_APPEND, 0, false, input + filtered},
        {"each side opened for reading and appending", O_RDWR | O_APPEND, 0, O_RDWR | O_APPEND, 0, false,
         input + filtered},
    };
    for (const OwnFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.after.empty())
            expect_result(run_on_own_file(c, input), input, "gscour: input file is output file\n", 2);
        else
            expect_result(run_on_own_file(c, input), c.after, "", 0);
    }
}

#if defined(__linux__)
// Enters a mount namespace of the process's own: as root directly, otherwise in a user namespace where the user
// is root. Returns why not, where it cannot.
std::string enter_mount_namespace()
{
    const uid_t user = getuid();
    const gid_t group = getgid();
    if (unshare(CLONE_NEWNS) != 0) {
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return std::string("no mount namespace: ") + strerror(errno);
        write_file("/proc/self/setgroups", "deny");
        write_file("/proc/self/uid_map", "0 " + std::to_string(user) + " 1");
        write_file("/proc/self/gid_map", "0 " + std::to_string(group) + " 1");
    }
    // Mounts made here stay here.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("no private mounts: ") + strerror(errno);
    return "";
}

// A file on another file system is another file, even with the same inode number, as the first file of two fresh
// tmpfs mounts has: gscour filters one into the other from its start.
TEST_F(CommandTest, AFileOfTheSameInodeNumberOnAnotherFileSystemIsAnotherFile)
{
    const std::string folder = scratch_folder() + "/two-file-systems";
    const std::string report = folder + "/report", out_path = folder + "/out", err_path = folder + "/err";
    for (const std::string& made : {folder, folder + "/a", folder + "/b"})
        ASSERT_TRUE(mkdir(made.c_str(), 0700) == 0 || errno == EEXIST) << made;
    write_file(err_path, "");
    constexpr int cannot = 77;
    const pid_t child = fork();
    if (child == 0) {
        // The mounts end with this process, so it runs gscour and copies out what it wrote.
        std::string why = enter_mount_namespace();
        for (const char* side : {"/a", "/b"})
            if (why.empty() && mount("gscour", (folder + side).c_str(), "tmpfs", 0, "size=64k") != 0)
                why = std::string("no tmpfs: ") + strerror(errno);
        const std::string in_path = folder + "/a/text", own_out = folder + "/b/text";
        write_file(in_path, "Caf\x82\t\n");
        write_file(own_out, "0123456789012345");
        struct stat in, out;
        if (why.empty() &&
            (stat(in_path.c_str(), &in) != 0 || stat(own_out.c_str(), &out) != 0 || in.st_ino != out.st_ino))
            why = "the two files were given different inode numbers";
        if (!why.empty()) {
            write_file(report, why);
            _exit(cannot);
        }
        const pid_t program = fork();
        if (program == 0) {
            dup2(open(in_path.c_str(), O_RDONLY), 0);
            dup2(open(own_out.c_str(), O_RDWR), 1);
            dup2(open(err_path.c_str(), O_WRONLY), 2);
            exec_program({});
        }
        const int status = wait_bounded(program);
        write_file(out_path, read_file(own_out));
        _exit(status);
    }
    const int status = wait_bounded(child);
    if (status == cannot)
        GTEST_SKIP() << read_file(report);
    expect_result({read_file(out_path), read_file(err_path), status}, "Cafe" + eight_spaces + "\n345", "", 0);
}
#endif

TEST_F(CommandTest, InputHandedOverPartlyReadIsFilteredFromThere)
{
    expect_result(run({}, In::file, "12345Caf\x82\n", Out::file, 5), "Cafe\n", "", 0);
    expect_result(run({}, In::file, "12345", Out::file, 5), "", usage_screen(), 1);
}

#if defined(__linux__)
// A sysfs file reports a size of a page but holds a few bytes: as with a file that shrinks while it is read,
// the output ends where the input really ends, with nothing made up for the missing bytes.
TEST_F(CommandTest, AFileShorterThanItsSizeEndsAtItsRealEnd)
{
    const std::string path = "/sys/devices/system/cpu/online";
    struct stat status;
    if (stat(path.c_str(), &status) != 0)
        GTEST_SKIP() << path << " is missing: this test needs Linux with /sys mounted";
    const std::string content = read_file(path);
    ASSERT_LT(content.size(), static_cast<std::size_t>(status.st_size));
    expect_result(run({}, In::named, path), content, "", 0);
}
#endif

// About 2.5 MB of text of every kind, from plain to box drawing with tabs, in stretches whose ends fall anywhere.
std::string mixed_text()
{
    std::mt19937 random(1981);
    std::uniform_int_distribution<int> kind(0, 3), any(0, 255), plain(0x20, 0x7E), percent(0, 99);
    std::uniform_int_distribution<std::size_t> length(1, 40000);
    const std::string box = "\xC9\xCD\xBB\xBA\xC8\xBC\xB0\xB1\xB2\xDB\x1B[1;37m\r\n\t";
    std::string text;
    while (text.size() < 2500000) {
        const int stretch_kind = kind(random);
        for (std::size_t n = length(random); n > 0; --n) {
            switch (stretch_kind) {
            case 0: text += static_cast<char>(plain(random)); break;
            case 1: text += static_cast<char>(percent(random) == 0 ? any(random) : plain(random)); break;
            case 2: text += box[static_cast<std::size_t>(any(random)) % box.size()]; break;
            default: text += static_cast<char>(any(random)); break;
            }
        }
    }
    return text;
}

// gscour's output read through a pipe while its input comes from a file or from a pipe fed in writes of an odd size,
// so that reads, blocks and the kernels' groups end everywhere; on Linux the pipe on its output has been enlarged
// to 1 MiB where the system lets it.
TEST_F(CommandTest, OutputThroughAPipeIsWholeAndThePipeIsEnlarged)
{
    const std::string input = mixed_text(), expected = expected_output(input);
    const std::string in_path = scratch_folder() + "/mixed";
    write_file(in_path, input);
    for (bool from_pipe : {false, true}) {
        SCOPED_TRACE(from_pipe ? "input from a pipe" : "input from a file");
        int in_pipe[2], output;
        ASSERT_EQ(pipe(in_pipe), 0);
        const int source = from_pipe ? in_pipe[0] : open(in_path.c_str(), O_RDONLY);
        const pid_t child = start_into_pipe(source, output);
        close(in_pipe[0]);
        if (!from_pipe)
            close(source);
        std::thread feeder([&] {
            for (std::size_t sent = 0; from_pipe && sent < input.size();) {
                const ssize_t n =
                    write(in_pipe[1], input.data() + sent, std::min<std::size_t>(7919, input.size() - sent));
                if (n <= 0)
                    break;
                sent += static_cast<std::size_t>(n);
            }
            close(in_pipe[1]);
        });
        std::string out;
        std::vector<char> buffer(1 << 16);
        for (ssize_t n; (n = read(output, buffer.data(), buffer.size())) > 0;)
            out.append(buffer.data(), static_cast<std::size_t>(n));
        feeder.join();
#if defined(F_GETPIPE_SZ)
        // A privileged process may pass the system's limit; others may ask for up to it.
        if (geteuid() == 0 || std::stoi(read_file("/proc/sys/fs/pipe-max-size")) >= 1 << 20) {
            EXPECT_GE(fcntl(output, F_GETPIPE_SZ), 1 << 20);
        }
#endif
        close(output);
        EXPECT_EQ(wait_bounded(child), 0);
        EXPECT_TRUE(out == expected) << "output of " << out.size() << " bytes, expected " << expected.size();
    }
}

// A sparse file just over 4 GiB: every count and size must be 64-bit to reach its last bytes.
TEST(Large, AFileOver4GiBIsFilteredWhole)
{
    const std::string path = scratch_folder() + "/large";
    const off_t holes = off_t(1) << 32;
    const std::string tail = "\x91\t\x82";
    {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(pwrite(fd, tail.data(), tail.size(), holes), static_cast<ssize_t>(tail.size()));
        close(fd);
    }
    int out_pipe[2];
    ASSERT_EQ(pipe(out_pipe), 0);
    const pid_t child = fork();
    if (child == 0) {
        dup2(open(path.c_str(), O_RDONLY), 0);
        dup2(out_pipe[1], 1);
        close(out_pipe[0]);
        exec_program({});
    }
    close(out_pipe[1]);
    // The output is checked as it comes, keeping only its last bytes, and a read of spaces alone (nearly all of
    // them) by one comparison, so that reading it costs less than making it.
    unsigned long long total = 0, stray = 0;
    std::string last;
    std::vector<char> buffer(1 << 20);
    const std::vector<char> spaces(buffer.size(), ' ');
    for (ssize_t n; (n = read(out_pipe[0], buffer.data(), buffer.size())) > 0;) {
        const auto got = static_cast<std::size_t>(n);
        if (std::memcmp(buffer.data(), spaces.data(), got) != 0)
            stray += got - static_cast<std::size_t>(std::count(buffer.begin(), buffer.begin() + n, ' '));
        total += got;
        last.append(buffer.data() + got - std::min<std::size_t>(got, 64), std::min<std::size_t>(got, 64));
        last.erase(0, last.size() - std::min<std::size_t>(last.size(), 64));
    }
    close(out_pipe[0]);
    unlink(path.c_str());
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(total, (1ULL << 32) + 2 + 8 + 1);
    EXPECT_EQ(stray, 3u);  // the a and e of the ae and the e at the end; all else is spaces
    EXPECT_EQ(last.substr(last.size() - 11), "ae" + eight_spaces + "e");
}

}  // namespace
