// The page's worker: converts the files it is sent one after the other, reading each as a stream (or, where the
// module cannot wait for one, block by block with FileReaderSync), so that the page stays responsive and no file
// is ever held whole in the page's memory.
"use strict";

// Output gathers in pieces, folded into one Blob every so many bytes so that the browser may keep it on disk.
const fold_bytes = 16 * 1024 * 1024;
// How much of the input the before-and-after view shows at most, how much of the input is checked
// for UTF-8, and how often progress is told.
const preview_bytes = 4096;
const utf8_check_bytes = 1024 * 1024;
const progress_interval_ms = 100;
// The size of each of the two buffers a file is streamed into.
const stream_buffer_bytes = 1024 * 1024;

let gscour_module = null;

// Counts the bytes 0x80-0xFF in bytes, and those of them that form valid UTF-8 sequences (of two to four bytes,
// no overlong two-byte form, nothing past U+10FFFF).
function count_utf8(bytes) {
    let high = 0;
    let in_sequences = 0;
    for (let i = 0; i < bytes.length; ++i) {
        const lead = bytes[i];
        if (lead < 0x80)
            continue;
        const length = lead >= 0xc2 && lead <= 0xdf ? 2 : lead >= 0xe0 && lead <= 0xef ? 3 :
                       lead >= 0xf0 && lead <= 0xf4 ? 4 : 0;
        let valid = length > 0 && i + length <= bytes.length;
        for (let k = 1; valid && k < length; ++k)
            valid = (bytes[i + k] & 0xc0) === 0x80;
        if (valid) {
            high += length;
            in_sequences += length;
            i += length - 1;
        } else {
            ++high;
        }
    }
    return { high, in_sequences };
}

// The first bytes of a stream, up to limit.
function first_bytes(limit) {
    let kept = new Uint8Array(0);
    return {
        add(bytes) {
            if (kept.length < limit)
                kept = Uint8Array.of(...kept, ...bytes.subarray(0, limit - kept.length));
        },
        get bytes() { return kept; },
    };
}

// What the page is told of the input as it is read: its first bytes, whether it looks like UTF-8, and progress.
function input_watch(id, file) {
    let told = performance.now();
    let done = 0;
    const before = first_bytes(preview_bytes);
    const utf8 = { high: 0, in_sequences: 0, checked: 0 };
    return {
        seen(piece) {
            before.add(piece);
            if (utf8.checked < utf8_check_bytes) {
                const counted = count_utf8(piece.subarray(0, utf8_check_bytes - utf8.checked));
                utf8.high += counted.high;
                utf8.in_sequences += counted.in_sequences;
                utf8.checked += piece.length;
            }
            done += piece.length;
            const now = performance.now();
            if (now - told >= progress_interval_ms) {
                told = now;
                postMessage({ id, type: "progress", done, total: file.size });
            }
        },
        get before() { return before.bytes; },
        get looks_utf8() { return utf8.in_sequences > utf8.high / 2; },
    };
}

// Reads the file as a stream into two buffers in turn, one piece ahead of the module, so that the browser reads
// the next piece while the module converts the last, and no piece is left for the collector.
function streamed_pieces(file, watch) {
    const reader = file.stream().getReader({ mode: "byob" });
    let next = reader.read(new Uint8Array(stream_buffer_bytes));
    let spare = new ArrayBuffer(stream_buffer_bytes);
    let left = new Uint8Array(0);
    return async (capacity) => {
        if (left.length === 0) {
            const { done, value } = await next;
            if (done)
                return new Uint8Array(0);
            next = reader.read(new Uint8Array(spare));
            spare = value.buffer;
            watch.seen(value);
            left = value;
        }
        const piece = left.subarray(0, capacity);
        left = left.subarray(piece.length);
        return piece;
    };
}

// Where the module cannot wait for a promise, each block is read while it waits.
function synchronous_input(file, watch) {
    const reader = new FileReaderSync();
    return {
        size: file.size,
        read(offset, length) {
            const piece = new Uint8Array(reader.readAsArrayBuffer(file.slice(offset, offset + length)));
            watch.seen(piece);
            return piece;
        },
    };
}

// The output as Blobs: each piece copied into one as it comes, gathered into a single Blob every fold_bytes.
function blob_output() {
    let output = new Blob([]);
    let pieces = [];
    let pending = 0;
    return {
        write(bytes) {
            pieces.push(new Blob([bytes]));
            pending += bytes.length;
            if (pending >= fold_bytes) {
                output = new Blob([output, ...pieces]);
                pieces = [];
                pending = 0;
            }
        },
        get whole() { return new Blob([output, ...pieces]); },
    };
}

async function convert(id, file) {
    const watch = input_watch(id, file);
    const output = blob_output();
    const write_output = (bytes) => output.write(bytes);
    let result;
    try {
        result = can_wait_for_input
            ? await run_gscour_waiting(gscour_module, file, streamed_pieces(file, watch), write_output)
            : run_gscour(gscour_module, synchronous_input(file, watch), write_output);
    } catch (error) {
        // A fault of the module itself: told like a failure of the program, with status 2.
        const line = `gscour: ${error instanceof Error ? error.message : String(error)}\n`;
        result = { status: 2, stderr: new TextEncoder().encode(line) };
    }
    postMessage({ id, type: "done", status: result.status, stderr: result.stderr,
                  output: result.status === 0 ? output.whole : null, before: watch.before,
                  looks_utf8: watch.looks_utf8 });
}

// Each byte's replacement as the module makes it, for the before-and-after view: one run over every byte but the
// line feed, each followed by a line feed, which only a line feed becomes.
function replacements() {
    const bytes = [...Array(256).keys()].filter((byte) => byte !== 0x0a);
    const input_bytes = Uint8Array.from(bytes.flatMap((byte) => [byte, 0x0a]));
    const output = [];
    const result = run_gscour(gscour_module, {
        size: input_bytes.length,
        read: (offset, length) => input_bytes.subarray(offset, offset + length),
    }, (piece) => output.push(...piece));
    if (result.status !== 0)
        throw new Error(`the module failed on its own bytes (status ${result.status})`);
    const lines = String.fromCharCode(...output).split("\n");
    const table = Array(256);
    bytes.forEach((byte, i) => { table[byte] = lines[i]; });
    table[0x0a] = "\n";
    return table;
}

// The page sends the module's bytes first, then one message for each file; the files are converted one at a time,
// in the order they came.
let queue = Promise.resolve();
onmessage = (event) => {
    if (event.data.module_bytes) {
        gscour_module = new WebAssembly.Module(event.data.module_bytes);
        postMessage({ type: "replacements", table: replacements() });
    } else {
        queue = queue.then(() => convert(event.data.id, event.data.file));
    }
};
