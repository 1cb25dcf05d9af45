#include "memory_platform.h"

#include "platform/platform.h"

#include <cstdlib>

std::string& memory_output()
{
    static std::string output;
    return output;
}

namespace platform {

void write_output(const unsigned char* bytes, size count) { memory_output().append(reinterpret_cast<const char*>(bytes), count); }

// The conversion uses nothing else; reaching any of these is a fault in the test setup.
void set_binary_mode() { std::abort(); }
input_kind query_input(file_size&) { std::abort(); }
size read_input(unsigned char*, size) { std::abort(); }
void write_error(const char*, size) { std::abort(); }
void exit_process(int) { std::abort(); }

}  // namespace platform
