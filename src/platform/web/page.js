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
const progress_line = document.getElementById("progress");
const converting = new Map();  // message id -> its li.result
const picked_at = new Map();  // message id -> when its file was picked, for the time the user waited
const zip_entry_of = [];  // message id -> {name, output, modified} of a file that goes into the zip, in list order
const zip_names = new ZipNames();
// The code pages that the module reads, 437 first: {name, characters, replacements} of each, the replacements
// told once a file is read in it.
let code_pages = null;
const code_page_choice = document.getElementById("code-page");
// What each code page is, beside its name, for the choice.
const code_page_descriptions = { "437": "DOS, IBM PC", "850": "DOS, Western Europe", "858": "DOS, Western Europe, €",
                                 "1252": "Windows, Western", "8859-1": "ISO Latin-1" };
let next_id = 0;
let finished = 0;

const count_format = new Intl.NumberFormat("en");

function show_progress() {
    progress_line.hidden = false;
    progress_line.textContent = `${count_format.format(finished)} of ${count_format.format(next_id)} done`;
}

// How many files of the list were converted, skipped (by why, in the order shown) and failed, told above it.
const summary_line = document.getElementById("summary");
const skipped_words = { empty: "empty", utf8_text: "UTF-8 text", utf16_text: "UTF-16 text",
                        windows_text: "Windows-1252 text", binary_data: "binary data" };
const tally = { converted: 0, failed: 0, skipped: Object.fromEntries(Object.keys(skipped_words).map((k) => [k, 0])) };

function show_summary() {
    const skipped = Object.values(tally.skipped).reduce((total, count) => total + count, 0);
    const why = Object.entries(tally.skipped).filter(([, count]) => count > 0)
        .map(([reason, count]) => `${count_format.format(count)} ${skipped_words[reason]}`);
    summary_line.hidden = false;
    summary_line.textContent = `${count_format.format(tally.converted)} converted, ` +
        `${count_format.format(skipped)} skipped${why.length > 0 ? ` (${why.join(", ")})` : ""}, ` +
        `${count_format.format(tally.failed)} failed`;
    Object.assign(summary_line.dataset, { converted: tally.converted, skipped, failed: tally.failed });
}

// A line of the list for a file at path (inside a picked or dropped folder, or just its name), added to list.
function result_item(name, path, list = results) {
    const item = element("li", "result");
    item.dataset.name = name;
    item.dataset.path = path;
    item.append(element("span", "name", file_name(path)));
    list.append(item);
    return item;
}

// Adds the files picked or dropped, each {file, path}, or {path, failure} for what could not be read, to the list
// in their order, and has the worker convert the files in that order.
function add_files(picked) {
    const page = Math.max(0, code_page_choice.selectedIndex);  // 437 until the module has told its code pages
    let first = null;
    const sent = [];
    const added = document.createDocumentFragment();
    for (const { file, path, failure } of picked) {
        if (failure !== undefined) {
            add_unreadable(path, failure, added);
            continue;
        }
        const id = next_id++;
        const item = result_item(file.name, path, added);
        item.dataset.zipName = zip_names.name_for(path);
        if (item.dataset.zipName !== path)
            item.append(element("span", "zip-name", "in the zip: ", file_name(item.dataset.zipName)));
        const progress = element("progress");
        progress.max = 1;
        progress.value = 0;
        progress.setAttribute("aria-label", `Converting ${isolated(path)}`);
        item.append(progress);
        converting.set(id, item);
        picked_at.set(id, performance.now());
        zip_entry_of[id] = { name: item.dataset.zipName, output: null, modified: null };
        sent.push({ id, file });
        first = first || item;
    }
    results.append(added);
    worker.postMessage({ files: sent, page });
    show_progress();
    show_summary();
    // On a small screen the list starts below the picker: show the user where the first result is coming.
    // It waits for the next frame, which lays the new lines out anyway, rather than having them laid out at once.
    requestAnimationFrame(() => first?.scrollIntoView({ block: "start" }));
}

// Lists what could not even be read (a folder whose contents the browser would not give) as failed, in list.
function add_unreadable(path, reason, list) {
    const item = result_item(path.slice(path.lastIndexOf("/") + 1), path, list);
    show_message(item, `gscour: read error: ${reason}\n`);
}

// A file that failed, with the program's own message.
function show_message(item, text) {
    ++tally.failed;
    item.append(element("p", "status", file_name(item.dataset.name), " could not be converted:"),
                element("pre", "message", text));
}

// An empty file (or a FIFO, which a browser reads as one) is skipped as gscour-files skips it: there is nothing
// to convert, and the filter's usage screen, which it shows for no input, would tell the user nothing.
function show_empty(item) {
    ++tally.skipped.empty;
    item.classList.add("skipped");
    item.append(element("p", "reason empty", "Skipped: empty, nothing to convert."));
}

// The first lines of the input, before and after, with each replaced character marked in both, shown when the
// user opens them. before holds the input's first bytes, in code page page; a line feed is its own replacement and
// no other byte's, so the lines match one for one.
function compare_view(before, page) {
    const { characters, replacements: replacement_of } = code_pages[page];
    const shown_before = element("pre", "before");
    const shown_after = element("pre", "preview");
    let line = 0;
    let same = "";  // bytes that stand for themselves, shown together
    for (const byte of before) {
        if (byte === 0x0a && ++line === preview_lines)
            break;
        const replacement = replacement_of[byte];
        if (replacement === String.fromCharCode(byte)) {
            same += replacement;
            continue;
        }
        shown_before.append(...(same ? [same] : []), element("mark", "", characters[byte]));
        shown_after.append(...(same ? [same] : []), element("mark", "", replacement));
        same = "";
    }
    if (same) {
        shown_before.append(same);
        shown_after.append(same);
    }
    return element("details", "compare", element("summary", "", "Before and after"), element("h3", "", "Before"),
                   shown_before, element("h3", "", "After"), shown_after);
}

// Why a file is left out of the zip, by what its first bytes hold.
const skip_reasons = {
    utf8_text: "Skipped: looks like UTF-8 text, not DOS text; left out of the zip.",
    utf16_text: "Skipped: looks like UTF-16 text, not DOS text; left out of the zip.",
    binary_data: "Skipped: looks like binary data (it holds NUL bytes), not text; left out of the zip.",
    windows_text: "Skipped: looks like Windows-1252 or ISO 8859-1 text, not DOS text; left out of the zip. To " +
                  "convert it, choose the code page 1252 and pick it again.",
};

// The warning on a file that looks like modern text, whose converted copy is offered all the same.
const modern_notices = {
    utf8_text: " looks like modern (UTF-8) text rather than DOS text: its accented letters will be lost. It may not " +
               "need converting at all; the converted copy is offered all the same.",
    utf16_text: " looks like modern (UTF-16) text rather than DOS text: converting it turns each of its characters " +
                "into two letters or spaces. It may not need converting at all; the converted copy is offered all " +
                "the same.",
    windows_text: " looks like Windows-1252 or ISO 8859-1 text rather than DOS text: its accented letters would " +
                  "become spaces. The converted copy is offered all the same.",
};

function show_download(item, data, seconds) {
    const link = element("a", "", "Download ", file_name(item.dataset.name));
    link.href = URL.createObjectURL(data.output);
    link.download = item.dataset.name;
    const facts = `${data.output.size.toLocaleString("en")} bytes, ${seconds.toFixed(2)} s`;
    item.append(link, element("span", "facts", facts));
    if (data.kind === "dos_text") {
        ++tally.converted;
    } else {
        ++tally.skipped[data.kind];
        item.classList.add("skipped");
        item.append(element("p", "reason", skip_reasons[data.kind]));
    }
    if (data.kind in modern_notices)
        item.append(element("p", "notice", file_name(item.dataset.name), modern_notices[data.kind]));
    item.append(compare_view(data.before, data.page));
    item.dataset.seconds = String(seconds);
}

// Once every file picked so far is done and two or more were converted, the zip worker makes them one zip; a later
// pick makes a new one, and only the newest is offered.
const zipper = inlined_worker("zip-worker");
let zip_round = 0;
let zip_url = null;  // the zip offered now, given back to the browser when a newer one is on its way

function offer_all() {
    if (converting.size > 0)
        return;
    const files = zip_entry_of.filter((entry) => entry.output);
    if (files.length < 2)
        return;
    const all = document.getElementById("all");
    if (zip_url)
        URL.revokeObjectURL(zip_url);
    zip_url = null;
    all.hidden = false;
    all.replaceChildren(`Zipping ${files.length.toLocaleString("en")} files…`);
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
    const link = element("a", "", `Download all ${Number(all.dataset.count).toLocaleString("en")} files as one zip`);
    link.id = "download-all";
    link.download = "gscour-files.zip";
    zip_url = URL.createObjectURL(data.zip);
    link.href = zip_url;
    link.dataset.count = all.dataset.count;
    all.replaceChildren(link);
};

// Finished files are shown in batches rather than one by one, since every change to a list has the browser lay
// the whole of it out again: ten times a second, and less often as the list grows (once a second at 20,000),
// so that laying it out takes time in proportion to its length, not to its square.
const show_interval_ms = () => Math.max(100, next_id / 20);
let to_show = [];

worker.onmessage = ({ data }) => {
    if (data.type === "replacements") {
        code_pages[data.page].replacements = data.table;
        return;
    }
    if (data.type === "code_pages") {
        code_pages = data.pages;
        code_page_choice.replaceChildren(...code_pages.map(({ name }) => {
            const described = code_page_descriptions[name];
            const option = element("option", "", described ? `${name} (${described})` : name);
            option.value = name;
            return option;
        }));
        code_page_choice.disabled = false;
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
    if (to_show.push({ item, data, seconds }) === 1)
        setTimeout(show_finished, show_interval_ms());
};

function show_finished() {
    for (const { item, data, seconds } of to_show) {
        item.querySelector("progress").remove();
        item.dataset.codePage = code_pages[data.page].name;
        ++finished;
        // Status 1 is the filter's for no input, a file empty or emptied since it was picked.
        if (data.status === 0) {
            show_download(item, data, seconds);
            if (data.kind === "dos_text")
                Object.assign(zip_entry_of[data.id], { output: data.output, modified: data.modified });
        } else if (data.status === 1) {
            show_empty(item);
        } else {
            show_message(item, decode_cp437(data.stderr));
        }
    }
    to_show = [];
    show_progress();
    show_summary();
    offer_all();
}

// Only a module this browser cannot run gets here; every file still waiting is told so.
worker.onerror = (event) => {
    event.preventDefault();
    for (const item of converting.values()) {
        item.querySelector("progress").remove();
        show_message(item, `gscour: ${event.message}\n`);
    }
    finished += converting.size;
    converting.clear();
    show_progress();
    show_summary();
};

// What a drop holds, each item as {name, is_file, file(), children()}, where file() and children() give
// promises of its File or of its own items. Chromium reads dropped folders only through the File System Access
// handles when the page is opened from disk; other browsers give the older entries.
function dropped_item(handle) {
    return {
        name: handle.name,
        is_file: handle.kind === "file",
        file: () => handle.getFile(),
        async children() {
            const found = [];
            for await (const child of handle.values())
                found.push(dropped_item(child));
            return found;
        },
    };
}

function dropped_entry(entry) {
    return {
        name: entry.name,
        is_file: entry.isFile,
        file: () => new Promise((resolve, reject) => entry.file(resolve, reject)),
        async children() {
            const reader = entry.createReader();
            const found = [];
            // A folder's reader gives its entries a batch at a time, and then none.
            for (let batch; (batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject)))
                 .length > 0;)
                found.push(...batch.map(dropped_entry));
            return found;
        },
    };
}

// Every file under the items of a drop, each {file, path} with its path inside what was dropped, folders walked
// as gscour-files walks them; what cannot be read is {path, failure}, in its place.
async function dropped_files(items) {
    const found = [];
    const walk = async (item, path) => {
        try {
            if (item.is_file) {
                found.push({ file: await item.file(), path });
                return;
            }
            const children = await item.children();
            children.sort((a, b) => walk_compare(a.name, b.name));
            for (const child of children)
                await walk(child, `${path}/${child.name}`);
        } catch (error) {
            found.push({ path, failure: error.message || String(error) });
        }
    };
    for (const item of await items)
        await walk(item, item.name);
    return found;
}

const picker = document.getElementById("files");
picker.addEventListener("change", () => {
    add_files([...picker.files].map((file) => ({ file, path: file.name })));
    picker.value = "";
});

const folder_picker = document.getElementById("folder");
folder_picker.addEventListener("change", () => {
    // The browser gives a folder's files in an order of its own.
    const picked = [...folder_picker.files].map((file) => ({ file, path: file.webkitRelativePath || file.name }));
    add_files(picked.sort((a, b) => walk_compare(a.path, b.path)));
    folder_picker.value = "";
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
    // What was dropped must be taken during the event; the browser forgets it after.
    const items = [...event.dataTransfer.items].filter((item) => item.kind === "file");
    if (items.length > 0 && items[0].getAsFileSystemHandle) {
        const handles = Promise.all(items.map((item) => item.getAsFileSystemHandle()));
        dropped_files(handles.then((found) => found.filter(Boolean).map(dropped_item))).then(add_files);
    } else if (items.length > 0 && items[0].webkitGetAsEntry) {
        dropped_files(items.map((item) => item.webkitGetAsEntry()).filter(Boolean).map(dropped_entry)).then(add_files);
    } else {
        add_files([...event.dataTransfer.files].map((file) => ({ file, path: file.name })));
    }
});
