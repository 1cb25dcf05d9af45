// The outputs kept for other names of their sources: a table of fixed size, looked through in a line, as only
// files with more than one hard link come to it.
#include "linked_outputs.h"

#include "path.h"

namespace {

linked_output kept_outputs[most_linked_outputs];

}  // namespace

linked_output* linked_output_of(const platform::file_status& source)
{
    for (linked_output& kept : kept_outputs)
        if (kept.folder != nullptr && kept.source.identity == source.identity)
            return &kept;
    return nullptr;
}

void keep_linked_output(const platform::file_status& source, held_folder* folder, const platform::path_char* name,
                        const platform::file_identity& written)
{
    const size length = path_length(name);
    if (length > longest_output_name)
        return;
    for (linked_output& kept : kept_outputs)
        if (kept.folder == nullptr) {
            share_folder(folder);
            kept.folder = folder;
            kept.source = source;
            kept.written = written;
            for (size i = 0; i <= length; ++i)
                kept.name[i] = name[i];
            kept.names_left = source.links - 1;
            return;
        }
}

void met_name(linked_output& kept)
{
    if (--kept.names_left > 0)
        return;
    let_go(kept.folder);
    kept.folder = nullptr;
}
