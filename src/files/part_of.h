// Which of N parts of a tree a file falls in, so that N runs of gscour-files, on one machine or on many, share one
// tree with no file converted twice and none left out: by a hash of the file's path below the folder given, which
// every machine, architecture and platform computes alike.
//
// The hash is FNV-1a of 64 bits (offset basis 0xcbf29ce484222325, prime 0x100000001b3) over the bytes of the
// path, its names joined by '/' on every platform. A name is hashed as the file system gives it: its bytes on
// POSIX; on Windows its UTF-16 units as UTF-8 (a surrogate that pairs with none as its own three bytes, as WTF-8
// writes it), so that a tree shared by both falls into the same parts. Part K of N (from 1) holds the files whose
// hash leaves K - 1 when divided by N.
//
// A run of one part tags the names of its temporary files with it, so that the runs of the other parts, walking
// the same folders meanwhile, leave them to it: one that a killed run left is told by the run of its part alone.
#ifndef GSCOUR_FILES_PART_OF_H
#define GSCOUR_FILES_PART_OF_H

#include "../size.h"
#include "platform.h"

// The hash of a path built name by name.
struct path_hash {
    unsigned long long value = 0xcbf29ce484222325;
    bool empty = true;  // no name yet: the first takes no '/' before it
};

// The hash of the path of name (one name, ending in a NUL) in the folder whose path hashes to folder.
path_hash with_name(path_hash folder, const char* name);
path_hash with_name(path_hash folder, const wchar_t* name);  // UTF-16 units, as Windows gives names

// Part number of count, from 1.
struct tree_part {
    unsigned long long number = 1;
    unsigned long long count = 1;  // 1: the whole tree
};

// The most parts that a tree is cut into.
inline constexpr unsigned long long most_parts = 1000000;

// Reads "K/N", two whole numbers with 1 <= K <= N <= most_parts; false, and part unchanged, for anything else.
bool read_part(const char* text, tree_part& part);
bool read_part(const wchar_t* text, tree_part& part);

// Whether the file whose path hashes to path falls in part.
inline bool falls_in(const path_hash& path, const tree_part& part)
{
    return path.value % part.count + 1 == part.number;
}

// The tag that the temporary files of a run of part carry after platform::temporary_prefix: "partKofN-", or ""
// for the whole tree.
void part_tag(const tree_part& part, char (&tag)[platform::temporary_tag_capacity]);

// The part whose run made the temporary file named, after platform::temporary_prefix, after_prefix; false, and
// maker unchanged, where the name has no part's tag.
bool tagged_part(const char* after_prefix, tree_part& maker);
bool tagged_part(const wchar_t* after_prefix, tree_part& maker);

#endif
