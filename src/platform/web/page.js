// The page: hands each picked or dropped file to the worker and shows what became of it.
"use strict";

// Code page 437's characters for the bytes 0x80-0xFF, to show the program's messages as DOS showed them;
// lower bytes stand for themselves. For display only: downloads hold the converted bytes untouched.
const cp437_high =
    "ÇüéâäàåçêëèïîìÄÅ" + "ÉæÆôöòûùÿÖÜ¢£¥₧ƒ" + "áíóúñÑªº¿⌐¬½¼¡«»" + "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐" +
    "└┴┬├─┼╞╟╚╔╩╦╠═╬╧" + "╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀" + "αßΓπΣσµτΦΘΩδ∞φε∩" + "≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0";

function decode_cp437(bytes) {
    let text = "";
    for (const byte of bytes)
        text += byte < 0x80 ? String.fromCharCode(byte) : cp437_high[byte - 0x80];
    return text;
}

const preview_lines = 12;

function hex_bytes(hex) {
    const bytes = new Uint8Array(hex.length / 2);
    for (let i = 0; i < bytes.length; ++i)
        bytes[i] = parseInt(hex.substr(2 * i, 2), 16);
    return bytes;
}

function element(tag, class_name, ...children) {
    const made = document.createElement(tag);
    if (class_name)
        made.className = class_name;
    made.append(...children);
    return made;
}

// A file name, isolated so that right-to-left or override characters in it stay inside it.
function file_name(name) {
    return element("bdi", "", name);
}

// The same isolation in plain text, where no element can stand (attributes).
function isolated(name) {
    return `\u2068${name}\u2069`;
}

// A worker that runs the script inlined as text in the element with this id.
function inlined_worker(id) {
    const source = document.getElementById(id).textContent;
    return new Worker(URL.createObjectURL(new Blob([source], { type: "text/javascript" })));
}

const worker = inlined_worker("worker");
worker.postMessage({ module_bytes: hex_bytes(document.getElementById("module").textContent.trim()) });

const results = document.getElementById("results");
const converting = new Map();  // message id -> its li.result
const picked_at = new Map();  // message id -> when its file was picked, for the time the user waited
const output_of = new WeakMap();  // li.result -> the Blob of its converted file, gone with the item
let replacement_of = null;  // each byte's replacement, from the module itself
let next_id = 0;

function add_files(files) {
    let first = null;
    for (const file of files) {
        const id = next_id++;
        const item = element("li", "result");
        item.dataset.name = file.name;
        const progress = element("progress");
        progress.max = 1;
        progress.value = 0;
        progress.setAttribute("aria-label", `Converting ${isolated(file.name)}`);
        item.append(element("span", "name", file_name(file.name)), progress);
        results.append(item);
        converting.set(id, item);
        picked_at.set(id, performance.now());
        worker.postMessage({ id, file });
        first = first || item;
    }
    // On a small screen the list starts below the picker: show the user where the first result is coming.
    first?.scrollIntoView({ block: "start" });
}

function show_message(item, status, text) {
    const sentence = status === 1
        ? element("p", "empty", file_name(item.dataset.name), " is empty: there is nothing in it to convert.")
        : element("p", "status", file_name(item.dataset.name), " could not be converted:");
    item.append(sentence, element("pre", "message", text));
}

// The first lines of the input, before and after, with each replaced character marked in both. before holds the
// input's first bytes; a line feed is its own replacement and no other byte's, so the lines match one for one.
function compare_view(before) {
    const shown_before = element("pre", "before");
    const shown_after = element("pre", "preview");
    let line = 0;
    for (const byte of before) {
        if (byte === 0x0a && ++line === preview_lines)
            break;
        const original = decode_cp437([byte]);
        const replacement = replacement_of[byte];
        if (replacement === String.fromCharCode(byte)) {
            shown_before.append(original);
            shown_after.append(replacement);
        } else {
            shown_before.append(element("mark", "", original));
            shown_after.append(element("mark", "", replacement));
        }
    }
    shown_before.normalize();
    shown_after.normalize();
    return element("div", "compare", element("h3", "", "Before"), shown_before, element("h3", "", "After"),
                   shown_after);
}

function show_download(item, data, seconds) {
    const link = element("a", "", "Download ", file_name(item.dataset.name));
    link.href = URL.createObjectURL(data.output);
    link.download = item.dataset.name;
    const facts = `${data.output.size.toLocaleString("en")} bytes, ${seconds.toFixed(2)} s`;
    item.append(link, element("span", "facts", facts));
    if (data.looks_utf8)
        item.append(element("p", "notice", file_name(item.dataset.name), " looks like modern (UTF-8) text rather " +
                            "than DOS text: its accented letters will be lost. It may not need converting at all; " +
                            "the converted copy is offered all the same."));
    item.append(compare_view(data.before));
    item.dataset.seconds = String(seconds);
}

// Once every file picked so far is done and two or more were converted, the zip worker makes them one zip; a later
// pick makes a new one, and only the newest is offered.
const zipper = inlined_worker("zip-worker");
let zip_round = 0;
let zip_url = null;  // the zip offered now, given back to the browser when a newer one is on its way

function offer_all() {
    const files = [...results.querySelectorAll("li.result")].filter((item) => output_of.has(item))
        .map((item) => ({ name: item.dataset.name, output: output_of.get(item) }));
    if (converting.size > 0 || files.length < 2)
        return;
    const all = document.getElementById("all");
    if (zip_url)
        URL.revokeObjectURL(zip_url);
    zip_url = null;
    all.hidden = false;
    all.replaceChildren(`Zipping ${files.length} files…`);
    all.dataset.count = String(files.length);
    zipper.postMessage({ round: ++zip_round, files });
}

zipper.onmessage = ({ data }) => {
    if (data.round !== zip_round)
        return;
    const all = document.getElementById("all");
    if (data.error) {
        all.replaceChildren(`The zip could not be made: ${data.error}`);
        return;
    }
    const link = element("a", "", `Download all ${all.dataset.count} files as one zip`);
    link.id = "download-all";
    link.download = "gscour-files.zip";
    zip_url = URL.createObjectURL(data.zip);
    link.href = zip_url;
    link.dataset.count = all.dataset.count;
    all.replaceChildren(link);
};

worker.onmessage = ({ data }) => {
    if (data.type === "replacements") {
        replacement_of = data.table;
        return;
    }
    const item = converting.get(data.id);
    const progress = item.querySelector("progress");
    if (data.type === "progress") {
        progress.value = data.done / data.total;
        return;
    }
    converting.delete(data.id);
    const seconds = (performance.now() - picked_at.get(data.id)) / 1000;
    picked_at.delete(data.id);
    progress.remove();
    if (data.status === 0) {
        show_download(item, data, seconds);
        output_of.set(item, data.output);
    } else {
        show_message(item, data.status, decode_cp437(data.stderr));
    }
    offer_all();
};

// Only a module this browser cannot run gets here; every file still waiting is told so.
worker.onerror = (event) => {
    event.preventDefault();
    for (const item of converting.values()) {
        item.querySelector("progress").remove();
        show_message(item, 2, `gscour: ${event.message}\n`);
    }
    converting.clear();
};

const picker = document.getElementById("files");
picker.addEventListener("change", () => {
    add_files(picker.files);
    picker.value = "";
});

const drop = document.getElementById("drop");
document.addEventListener("dragover", (event) => {
    event.preventDefault();
    drop.classList.add("over");
});
document.addEventListener("dragleave", () => drop.classList.remove("over"));
document.addEventListener("drop", (event) => {
    event.preventDefault();
    drop.classList.remove("over");
    add_files(event.dataTransfer.files);
});
