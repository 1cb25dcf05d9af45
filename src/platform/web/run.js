// Runs gscour once, as a process, in the WebAssembly module built from the driver, the conversion and
// src/platform/web.cpp. The page's worker and the tests under Node share this file.
"use strict";

// Thrown by the module's exit to unwind it; nothing else throws it.
const gscour_exit = Symbol("gscour exit");

// Runs the compiled module on one input; returns {status, stderr, memory_bytes}, the last the size of the module's
// memory at the end. input is {size, read(offset, length)}, where read returns a Uint8Array of at most length
// bytes (fewer only at the end) or throws; write_output(bytes) receives each piece of standard output as a view
// that is valid only during the call, and may throw.
function run_gscour(compiled, input, write_output) {
    let memory = null;
    let position = 0;
    let reason = "";
    let status = null;
    const stderr = [];
    const bytes_at = (pointer, count) => new Uint8Array(memory.buffer, pointer >>> 0, count >>> 0);
    const failed = (error) => {
        reason = error instanceof Error ? error.message : String(error);
        return -1;
    };
    const imports = {
        gscour: {
            input_size: () => BigInt(input.size),
            read_input(pointer, capacity) {
                try {
                    const piece = input.read(position, capacity >>> 0);
                    bytes_at(pointer, piece.length).set(piece);
                    position += piece.length;
                    return piece.length;
                } catch (error) {
                    return failed(error);
                }
            },
            write_output(pointer, count) {
                try {
                    write_output(bytes_at(pointer, count));
                    return 0;
                } catch (error) {
                    return failed(error);
                }
            },
            write_error(pointer, count) {
                stderr.push(bytes_at(pointer, count).slice());
            },
            failure_reason(pointer, capacity) {
                const text = new TextEncoder().encode(reason).subarray(0, capacity >>> 0);
                bytes_at(pointer, text.length).set(text);
                return text.length;
            },
            exit(code) {
                status = code;
                throw gscour_exit;
            },
        },
    };
    const instance = new WebAssembly.Instance(compiled, imports);
    memory = instance.exports.memory;
    try {
        instance.exports.run();
    } catch (error) {
        if (error !== gscour_exit)
            throw error;
    }
    const joined = new Uint8Array(stderr.reduce((total, piece) => total + piece.length, 0));
    stderr.reduce((offset, piece) => (joined.set(piece, offset), offset + piece.length), 0);
    return { status, stderr: joined, memory_bytes: memory.buffer.byteLength };
}

if (typeof module !== "undefined")
    module.exports = { run_gscour };
