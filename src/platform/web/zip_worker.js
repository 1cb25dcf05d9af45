// The page's zip worker: makes "Download all" from the converted files it is sent, deflating each piece by piece
// with fflate (inlined before this script), away from the page, so that the page stays responsive.
"use strict";

// Zip entries need distinct names: a second "a.txt" is kept as "a (2).txt".
function distinct_names(names) {
    const taken = new Set();
    return names.map((name) => {
        const dot = name.lastIndexOf(".") > 0 ? name.lastIndexOf(".") : name.length;
        let candidate = name;
        for (let n = 2; taken.has(candidate); ++n)
            candidate = `${name.slice(0, dot)} (${n})${name.slice(dot)}`;
        taken.add(candidate);
        return candidate;
    });
}

// Zips files, each {name, output} with output a Blob, into one Blob.
async function zip_files(files) {
    const chunks = [];
    let failure = null;
    const zip = new fflate.Zip((error, chunk) => {
        if (error)
            failure = error;
        else
            chunks.push(chunk);
    });
    const names = distinct_names(files.map(({ name }) => name));
    for (const [i, { output }] of files.entries()) {
        const entry = new fflate.ZipDeflate(names[i], { level: 6 });
        zip.add(entry);
        const reader = output.stream().getReader();
        for (let piece = await reader.read(); !piece.done; piece = await reader.read())
            entry.push(piece.value);
        entry.push(new Uint8Array(0), true);
    }
    zip.end();
    if (failure)
        throw failure;
    return new Blob(chunks, { type: "application/zip" });
}

// Each request is {round, files}; the answer is {round, zip} or {round, error}.
onmessage = async ({ data: { round, files } }) => {
    try {
        postMessage({ round, zip: await zip_files(files) });
    } catch (error) {
        postMessage({ round, error: error instanceof Error ? error.message : String(error) });
    }
};
