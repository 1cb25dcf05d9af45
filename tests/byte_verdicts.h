// What the vector kernels' byte tests say of each of the 256 byte values, found by each kernel's own code compiled
// for its instruction set (byte_verdicts.cpp), so that a test can hold them to the rules.
#ifndef GSCOUR_TESTS_BYTE_VERDICTS_H
#define GSCOUR_TESTS_BYTE_VERDICTS_H

// Each value is tried in every lane of a vector: 1 where a test held in every lane, 2 where it failed in every
// lane, 3 where the lanes disagreed.
struct byte_verdicts {
    bool lookups;                    // whether the kernel converts by table lookups, and so which verdicts follow
    unsigned char unchanged[256];    // without lookups: unchanged_bytes, which finds the bytes to patch
    unsigned char lengthening[256];  // without lookups: lengthened_bytes, which finds the longer replacements
    unsigned char marked[256];       // with lookups: the top bit of look_up's entry, which finds them there
    unsigned char first[256];        // with lookups: first_bytes, the byte for the byte; 0 where lanes disagreed
};

#if defined(GSCOUR_VECTOR_KERNELS)
#define GSCOUR_VECTOR_KERNEL(name) void find_byte_verdicts_##name(byte_verdicts& found);
GSCOUR_VECTOR_KERNELS
#undef GSCOUR_VECTOR_KERNEL
#endif

#endif
