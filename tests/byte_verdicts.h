// What the vector kernels' byte tests say of each of the 256 byte values, found by the kernels' own code compiled
// for each instruction set (byte_verdicts.cpp), so that a test can hold them to the rules.
#ifndef GSCOUR_TESTS_BYTE_VERDICTS_H
#define GSCOUR_TESTS_BYTE_VERDICTS_H

// Each value is tried in every lane of a vector: 1 where a test held in every lane, 2 where it failed in every
// lane, 3 where the lanes disagreed.
struct byte_verdicts {
    unsigned char unchanged[256];    // passes_unchanged: the sparse path's test and the head count's
    unsigned char lengthening[256];  // lengthens: how the kernel without a byte shuffle finds longer replacements
    bool dense;                      // whether this width has the dense path, and so the verdicts below
    unsigned char marked[256];       // the top bit of look_up's entry: how the dense path finds longer replacements
    unsigned char first[256];        // first_bytes: the dense path's one byte for the byte, 0 where lanes disagreed
};

void find_byte_verdicts_sse2(byte_verdicts& found);
void find_byte_verdicts_ssse3(byte_verdicts& found);
void find_byte_verdicts_avx2(byte_verdicts& found);

#endif
