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

function element(tag, class_name, text) {
    const made = document.createElement(tag);
    if (class_name)
        made.className = class_name;
    if (text !== undefined)
        made.textContent = text;
    return made;
}

const worker_source = document.getElementById("worker").textContent;
const worker = new Worker(URL.createObjectURL(new Blob([worker_source], { type: "text/javascript" })));
worker.postMessage({ module_bytes: hex_bytes(document.getElementById("module").textContent.trim()) });

const results = document.getElementById("results");
const converting = new Map();  // message id -> its li.result
let next_id = 0;

function add_files(files) {
    for (const file of files) {
        const id = next_id++;
        const item = element("li", "result");
        item.dataset.name = file.name;
        const progress = element("progress");
        progress.max = 1;
        progress.value = 0;
        progress.setAttribute("aria-label", `Converting ${file.name}`);
        item.append(element("span", "name", file.name), progress);
        results.append(item);
        converting.set(id, item);
        worker.postMessage({ id, file });
    }
}

function show_message(item, status, text) {
    item.append(element("p", "status", `Not converted (exit status ${status}):`), element("pre", "message", text));
}

worker.onmessage = ({ data }) => {
    const item = converting.get(data.id);
    const progress = item.querySelector("progress");
    if (data.type === "progress") {
        progress.value = data.done / data.total;
        return;
    }
    converting.delete(data.id);
    progress.remove();
    if (data.status !== 0) {
        show_message(item, data.status, decode_cp437(data.stderr));
        return;
    }
    const link = element("a", "", `Download ${item.dataset.name}`);
    link.href = URL.createObjectURL(data.output);
    link.download = item.dataset.name;
    const facts = `${data.output.size.toLocaleString("en")} bytes, ${data.seconds.toFixed(2)} s`;
    const preview = decode_cp437(data.preview).split("\n").slice(0, preview_lines).join("\n");
    item.append(link, element("span", "facts", facts), element("pre", "preview", preview));
    item.dataset.seconds = String(data.seconds);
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
