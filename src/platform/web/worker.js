// The page's worker: converts the files it is sent one after the other, reading each as a stream (or, where the
// module cannot wait for one, block by block with FileReaderSync), so that the page stays responsive and no file
// is ever held whole in the page's memory.
"use strict";

// Output gathers in pieces, folded into one Blob every so many bytes so that the browser may keep it on disk.
const gather_bytes = 1024 * 1024;
const fold_bytes = 16 * 1024 * 1024;
// How much of the input the before-and-after view shows at most, and how often progress is told.
const preview_bytes = 4096;
const progress_interval_ms = 100;
// The size of each of the two buffers a file is streamed into, at most: a smaller file gets buffers of its size.
const stream_buffer_bytes = 1024 * 1024;

let gscour_module = null;
let judge = null;  // the module's judgement of a file's first bytes

// The first bytes of a stream, up to limit.
function first_bytes(limit) {
    const kept = new Uint8Array(limit);
    let length = 0;
    return {
        add(bytes) {
            const taken = bytes.subarray(0, limit - length);
            kept.set(taken, length);
            length += taken.length;
        },
        get bytes() { return kept.subarray(0, length); },
    };
}

// What the page is told of the input as it is read: its first bytes, what they hold, and progress.
function input_watch(id, file) {
    let told = performance.now();
    let done = 0;
    const sample = first_bytes(Math.min(judge.capacity, file.size));
    return {
        seen(piece) {
            sample.add(piece);
            done += piece.length;
            const now = performance.now();
            if (now - told >= progress_interval_ms) {
                told = now;
                postMessage({ id, type: "progress", done, total: file.size });
            }
        },
        get before() { return sample.bytes.slice(0, preview_bytes); },
        get kind() { return judge.judge(sample.bytes); },
    };
}

// Reads the file as a stream into two buffers in turn, one piece ahead of the module, so that the browser reads
// the next piece while the module converts the last, and no piece is left for the collector.
function streamed_pieces(file, watch) {
    const reader = file.stream().getReader({ mode: "byob" });
    const buffer_bytes = Math.max(1, Math.min(file.size, stream_buffer_bytes));
    let next = reader.read(new Uint8Array(buffer_bytes));
    let spare = new ArrayBuffer(buffer_bytes);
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

// The output as Blobs: each piece copied as it comes, the copies made one Blob every gather_bytes and the Blobs
// one every fold_bytes, so that a small file makes a single Blob and a large one is neither many Blobs nor held
// in this worker's memory.
function blob_output() {
    let folded = [];
    let blobs = [];
    let copies = [];
    let copied = 0;
    let in_blobs = 0;
    return {
        write(bytes) {
            copies.push(bytes.slice());
            copied += bytes.length;
            if (copied < gather_bytes)
                return;
            blobs.push(new Blob(copies));
            in_blobs += copied;
            copies = [];
            copied = 0;
            if (in_blobs >= fold_bytes) {
                folded = [new Blob([...folded, ...blobs])];
                blobs = [];
                in_blobs = 0;
            }
        },
        get whole() { return new Blob([...folded, ...blobs, ...copies]); },
    };
}

// The input's code page, page, an index of the module's code pages; only text read as code page 437, the first,
// is judged for Windows-1252 text, as gscour-files judges it.
async function convert(id, file, page) {
    // A file of no size is an empty one, a FIFO (which the browser reads as empty) or one taken away since it was
    // picked: it is read only to tell the last from the others, since the filter would just exit with status 1,
    // its status for no input, which the page lists as empty.
    if (file.size === 0) {
        let [status, stderr] = [1, new Uint8Array(0)];
        try {
            await file.arrayBuffer();
        } catch (error) {
            [status, stderr] = [2, new TextEncoder().encode(`gscour: read error: ${error.message}\n`)];
        }
        postMessage({ id, type: "done", status, stderr, output: null, before: new Uint8Array(0), kind: "dos_text",
                      page, modified: file.lastModified });
        return;
    }
    const watch = input_watch(id, file);
    const output = blob_output();
    const write_output = (bytes) => output.write(bytes);
    let result;
    try {
        result = can_wait_for_input
            ? await run_gscour_waiting(gscour_module, file, streamed_pieces(file, watch), write_output, page)
            : run_gscour(gscour_module, synchronous_input(file, watch), write_output, page);
    } catch (error) {
        // A fault of the module itself: told like a failure of the program, with status 2.
        const line = `gscour: ${error instanceof Error ? error.message : String(error)}\n`;
        result = { status: 2, stderr: new TextEncoder().encode(line) };
    }
    // The file's date is asked for here, where it keeps the page waiting for nothing: it is a round trip to the
    // browser.
    tell_replacements(page);
    const kind = watch.kind === "windows_text" && page !== 0 ? "dos_text" : watch.kind;
    postMessage({ id, type: "done", status: result.status, stderr: result.stderr,
                  output: result.status === 0 ? output.whole : null, before: watch.before, kind, page,
                  modified: file.lastModified });
}

// Each byte's replacement as the module makes it from code page page, for the before-and-after view: one run over
// every byte but the line feed, each followed by a line feed, which only a line feed becomes.
function replacements(page) {
    const bytes = [...Array(256).keys()].filter((byte) => byte !== 0x0a);
    const input_bytes = Uint8Array.from(bytes.flatMap((byte) => [byte, 0x0a]));
    const output = [];
    const result = run_gscour(gscour_module, {
        size: input_bytes.length,
        read: (offset, length) => input_bytes.subarray(offset, offset + length),
    }, (piece) => output.push(...piece), page);
    if (result.status !== 0)
        throw new Error(`the module failed on its own bytes (status ${result.status})`);
    const lines = String.fromCharCode(...output).split("\n");
    const table = Array(256);
    bytes.forEach((byte, i) => { table[byte] = lines[i]; });
    table[0x0a] = "\n";
    return table;
}

// The page is told each code page's replacements before the first file read in it is done, and only then: each
// table takes a run of the module of its own.
const told_replacements = new Set();

function tell_replacements(page) {
    if (told_replacements.has(page))
        return;
    told_replacements.add(page);
    postMessage({ type: "replacements", page, table: replacements(page) });
}

// The page sends the module's bytes first, and is told the code pages; then the files of each pick in one message,
// with their code page; the files are converted one at a time, in the order they came.
let queue = Promise.resolve();
onmessage = (event) => {
    if (event.data.module_bytes) {
        gscour_module = new WebAssembly.Module(event.data.module_bytes);
        judge = text_judge(gscour_module);
        postMessage({ type: "code_pages", pages: code_pages(gscour_module) });
    } else {
        for (const { id, file } of event.data.files)
            queue = queue.then(() => convert(id, file, event.data.page));
    }
};
