// The order in which gscour-files walks a folder, which the page lists a picked or dropped folder's files in:
// within each folder the names go by their bytes as unsigned numbers (src/files/folder_walk.cpp), here the bytes
// of their UTF-8, and a folder's files come where the folder's own name falls. tests/fixtures/name_order.txt holds
// the order, written out by hand, that the page's test and gscour-files' test both keep.
"use strict";

// Where a UTF-16 unit ranks in the order of UTF-8's bytes, which is that of the code points: a surrogate, part of
// a character past U+FFFF, goes after U+E000-U+FFFF rather than before it, and the separator "/" before all.
function unit_rank(unit) {
    if (unit === 0x2f)
        return -1;
    if (unit >= 0xd800)
        return unit >= 0xe000 ? unit - 0x800 : unit + 0x2000;
    return unit;
}

// Less than, equal to or greater than 0 as path a comes before path b in a walk, at the same place or after it;
// each path's parts are separated by "/".
function walk_compare(a, b) {
    const length = Math.min(a.length, b.length);
    for (let i = 0; i < length; ++i) {
        const [x, y] = [a.charCodeAt(i), b.charCodeAt(i)];
        if (x !== y)
            return unit_rank(x) - unit_rank(y);
    }
    return a.length - b.length;
}

if (typeof module !== "undefined")
    module.exports = { walk_compare };
