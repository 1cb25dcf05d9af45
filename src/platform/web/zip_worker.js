// The page's zip worker: makes "Download all" from the converted files it is sent, away from the page, so that
// the page stays responsive. Each file is deflated by the browser (CompressionStream) as a stream; the records
// around it are written here, with zip64 records wherever a size, an offset or the count reaches the largest
// value of its original field, the names in UTF-8 marked for every common extractor, and each file's own date.
"use strict";

// Compressed output is gathered into one Blob every so many bytes, so that the browser may keep it on disk.
const zip_fold_bytes = 16 * 1024 * 1024;
// A field of 2 or 4 bytes that holds its largest value says "see the zip64 record".
const max16 = 0xffff;
const max32 = 0xffffffff;
// Made on Unix (3), by version 4.5 of the format, the first with zip64; 2.0 is enough for deflate alone.
const made_by = (3 << 8) | 45;
const version_deflate = 20;
const version_zip64 = 45;
const flag_utf8_names = 1 << 11;
const method_deflate = 8;
// A regular file readable by all and writable by its owner, in the upper half as Unix zip tools keep it.
const unix_file_attributes = (0o100644 << 16) >>> 0;

const crc_table = Uint32Array.from({ length: 256 }, (_, byte) => {
    let crc = byte;
    for (let bit = 0; bit < 8; ++bit)
        crc = crc & 1 ? 0xedb88320 ^ (crc >>> 1) : crc >>> 1;
    return crc;
});

// The CRC-32 of bytes continued from crc, the CRC-32 of what came before them (0 at the start).
function crc32(bytes, crc = 0) {
    crc = ~crc;
    for (let i = 0; i < bytes.length; ++i)
        crc = crc_table[(crc ^ bytes[i]) & 0xff] ^ (crc >>> 8);
    return ~crc >>> 0;
}

// Bytes laid out little-endian from fields, each a Uint8Array or [width in bytes, value].
function little_endian(...fields) {
    const width = (field) => (field instanceof Uint8Array ? field.length : field[0]);
    const bytes = new Uint8Array(fields.reduce((total, field) => total + width(field), 0));
    const view = new DataView(bytes.buffer);
    let at = 0;
    for (const field of fields) {
        if (field instanceof Uint8Array) {
            bytes.set(field, at);
            at += field.length;
            continue;
        }
        const [width, value] = field;
        if (width === 1)
            view.setUint8(at, value);
        else if (width === 2)
            view.setUint16(at, value, true);
        else if (width === 4)
            view.setUint32(at, value, true);
        else
            view.setBigUint64(at, BigInt(value), true);
        at += width;
    }
    return bytes;
}

// An extra field: its tag, its length and its fields.
function extra_field(tag, ...fields) {
    const body = little_endian(...fields);
    return little_endian([2, tag], [2, body.length], body);
}

// The DOS date and time of a moment in milliseconds, in local time as DOS kept it, held to the years that the
// fields can say (1980 to 2107).
function dos_date_time(milliseconds) {
    const date = new Date(milliseconds);
    const year = date.getFullYear();
    if (!(year >= 1980))
        return { time: 0, date: (1 << 5) | 1 };
    if (year > 2107)
        return { time: (23 << 11) | (59 << 5) | 29, date: (127 << 9) | (12 << 5) | 31 };
    return { time: (date.getHours() << 11) | (date.getMinutes() << 5) | (date.getSeconds() >> 1),
             date: ((year - 1980) << 9) | ((date.getMonth() + 1) << 5) | date.getDate() };
}

// What an entry's two headers share, for entry {name, modified, crc, size, compressed_size, offset}: the name's
// bytes, and the extra fields that follow the zip64 one: the modification time in Unix seconds (where it fits
// in its field), and the name again in Info-ZIP's Unicode path field where it is not ASCII, since some
// extractors read the UTF-8 flag only from some systems.
function common_fields(entry) {
    const name = new TextEncoder().encode(entry.name);
    const seconds = Math.floor(entry.modified / 1000);
    const extras = [];
    if (seconds >= 0 && seconds <= 0x7fffffff)
        extras.push(extra_field(0x5455, [1, 1], [4, seconds]));
    if (name.some((byte) => byte >= 0x80))
        extras.push(extra_field(0x7075, [1, 1], [4, crc32(name)], name));
    return { name, extras, ...dos_date_time(entry.modified) };
}

// The local header of entry, written before its deflated bytes.
function local_header(entry) {
    const { name, extras, time, date } = common_fields(entry);
    const zip64 = entry.size >= max32 || entry.compressed_size >= max32;
    const fields = zip64 ? [extra_field(0x0001, [8, entry.size], [8, entry.compressed_size])] : [];
    const extra = little_endian(...fields, ...extras);
    return little_endian([4, 0x04034b50], [2, zip64 ? version_zip64 : version_deflate],
                         [2, flag_utf8_names], [2, method_deflate], [2, time], [2, date], [4, entry.crc],
                         [4, zip64 ? max32 : entry.compressed_size], [4, zip64 ? max32 : entry.size],
                         [2, name.length], [2, extra.length], name, extra);
}

// The central directory's header of entry; its zip64 field holds those of the sizes and the offset that pass
// their own fields, in that order.
function central_header(entry) {
    const { name, extras, time, date } = common_fields(entry);
    const large = [entry.size, entry.compressed_size, entry.offset].map((value) => value >= max32);
    const zip64 = [entry.size, entry.compressed_size, entry.offset].filter((_, i) => large[i])
        .map((value) => [8, value]);
    const extra = little_endian(...(zip64.length > 0 ? [extra_field(0x0001, ...zip64)] : []), ...extras);
    const held = (value, i) => (large[i] ? max32 : value);
    const needed = zip64.length > 0 ? version_zip64 : version_deflate;
    return little_endian([4, 0x02014b50], [2, made_by], [2, needed], [2, flag_utf8_names], [2, method_deflate],
                         [2, time], [2, date], [4, entry.crc], [4, held(entry.compressed_size, 1)],
                         [4, held(entry.size, 0)], [2, name.length], [2, extra.length], [2, 0], [2, 0], [2, 0],
                         [4, unix_file_attributes], [4, held(entry.offset, 2)], name, extra);
}

// The records that end a zip of count entries whose central directory of size bytes starts at offset: the zip64
// end record and its locator where any of the three passes its field in the end record, then the end record.
function end_records(count, offset, size) {
    const zip64 = count >= max16 || offset >= max32 || size >= max32;
    const end = little_endian([4, 0x06054b50], [2, 0], [2, 0], [2, Math.min(count, max16)],
                              [2, Math.min(count, max16)], [4, Math.min(size, max32)], [4, Math.min(offset, max32)],
                              [2, 0]);
    if (!zip64)
        return end;
    const zip64_end = little_endian([4, 0x06064b50], [8, 44], [2, made_by], [2, version_zip64], [4, 0], [4, 0],
                                    [8, count], [8, count], [8, size], [8, offset]);
    const locator = little_endian([4, 0x07064b50], [4, 0], [8, offset + size], [4, 1]);
    return little_endian(zip64_end, locator, end);
}

// The deflated form of a Blob as {crc, size, compressed, compressed_size}, compressed a Blob.
async function deflated(blob) {
    let crc = 0;
    let size = 0;
    const counted = new TransformStream({
        transform(piece, controller) {
            crc = crc32(piece, crc);
            size += piece.length;
            controller.enqueue(piece);
        },
    });
    const reader = blob.stream().pipeThrough(counted).pipeThrough(new CompressionStream("deflate-raw")).getReader();
    const folded = [];
    let pieces = [];
    let pending = 0;
    let compressed_size = 0;
    for (let piece = await reader.read(); !piece.done; piece = await reader.read()) {
        pieces.push(piece.value);
        pending += piece.value.length;
        compressed_size += piece.value.length;
        if (pending >= zip_fold_bytes) {
            folded.push(new Blob(pieces));
            pieces = [];
            pending = 0;
        }
    }
    return { crc, size, compressed: new Blob([...folded, ...pieces]), compressed_size };
}

// Zips files, each {name, output, modified} with output a Blob and modified in milliseconds, into one Blob.
async function zip_files(files) {
    const parts = [];
    const central = [];
    let offset = 0;
    for (const { name, output, modified } of files) {
        const { compressed, ...facts } = await deflated(output);
        const entry = { name, modified, offset, ...facts };
        const header = local_header(entry);
        parts.push(header, compressed);
        central.push(central_header(entry));
        offset += header.length + entry.compressed_size;
    }
    const size = central.reduce((total, header) => total + header.length, 0);
    return new Blob([...parts, ...central, end_records(files.length, offset, size)], { type: "application/zip" });
}

// Each request is {round, files}; the answer is {round, zip} or {round, error}.
if (typeof module !== "undefined") {
    module.exports = { central_header, crc32, end_records, local_header, zip_files };
} else {
    onmessage = async ({ data: { round, files } }) => {
        try {
            postMessage({ round, zip: await zip_files(files) });
        } catch (error) {
            postMessage({ round, error: error instanceof Error ? error.message : String(error) });
        }
    };
}
