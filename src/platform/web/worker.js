// The page's worker: converts the files it is sent one after the other, reading each block by block with
// FileReaderSync, so that the page stays responsive and no file is ever held whole in the page's memory.
"use strict";

// Output gathers in pieces, folded into one Blob every so many bytes so that the browser may keep it on disk.
const fold_bytes = 16 * 1024 * 1024;
// How much of the output the preview shows at most, and how often progress is told.
const preview_bytes = 4096;
const progress_interval_ms = 100;

let gscour_module = null;

function convert(id, file) {
    const reader = new FileReaderSync();
    const started = performance.now();
    let told = started;
    const input = {
        size: file.size,
        read(offset, length) {
            const piece = new Uint8Array(reader.readAsArrayBuffer(file.slice(offset, offset + length)));
            const now = performance.now();
            if (now - told >= progress_interval_ms) {
                told = now;
                postMessage({ id, type: "progress", done: offset + piece.length, total: file.size });
            }
            return piece;
        },
    };
    let output = new Blob([]);
    let pieces = [];
    let pending = 0;
    let preview = new Uint8Array(0);
    const write_output = (bytes) => {
        if (preview.length < preview_bytes)
            preview = Uint8Array.of(...preview, ...bytes.subarray(0, preview_bytes - preview.length));
        pieces.push(bytes.slice());
        pending += bytes.length;
        if (pending >= fold_bytes) {
            output = new Blob([output, ...pieces]);
            pieces = [];
            pending = 0;
        }
    };
    let result;
    try {
        result = run_gscour(gscour_module, input, write_output);
    } catch (error) {
        // A fault of the module itself: told like a failure of the program, with status 2.
        const line = `gscour: ${error instanceof Error ? error.message : String(error)}\n`;
        result = { status: 2, stderr: new TextEncoder().encode(line) };
    }
    output = result.status === 0 ? new Blob([output, ...pieces]) : null;
    const seconds = (performance.now() - started) / 1000;
    postMessage({ id, type: "done", status: result.status, stderr: result.stderr, output, preview, seconds });
}

// The page sends the module's bytes first, then one message for each file.
onmessage = (event) => {
    if (event.data.module_bytes)
        gscour_module = new WebAssembly.Module(event.data.module_bytes);
    else
        convert(event.data.id, event.data.file);
};
