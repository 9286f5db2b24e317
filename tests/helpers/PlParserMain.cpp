// A peer's M3U reader and writer for the play-list file tests: GNOME's play-list parser library
// (totem-pl-parser), which desktop media players use to open play lists.
//
//   PlParser read FILE
//       parses FILE and prints one line per entry: its URI, a tab, the duration text the file
//       gave ("" for none), a tab and the title ("" for none); exit 0 when the parser says
//       success, 2 otherwise.
//   PlParser write-m3u FILE URI TITLE [URI TITLE ...]
//       writes the entries to FILE as an M3U play list the way the library saves one; exit 0 on
//       success.

#include <gio/gio.h>
#include <totem-pl-parser.h>

#include <cstdio>
#include <cstring>

namespace {

const char* Field(GHashTable* metadata, const char* key) {
    const char* value = static_cast<const char*>(g_hash_table_lookup(metadata, key));
    return value ? value : "";
}

void EntryParsed(TotemPlParser*, const char* uri, GHashTable* metadata, gpointer) {
    std::printf("%s\t%s\t%s\n", uri, Field(metadata, TOTEM_PL_PARSER_FIELD_DURATION),
                Field(metadata, TOTEM_PL_PARSER_FIELD_TITLE));
}

int Read(const char* path) {
    TotemPlParser* parser = totem_pl_parser_new();
    g_signal_connect(parser, "entry-parsed", G_CALLBACK(EntryParsed), nullptr);
    GFile* file = g_file_new_for_path(path);
    char* uri = g_file_get_uri(file);
    const TotemPlParserResult result = totem_pl_parser_parse(parser, uri, FALSE);
    g_free(uri);
    g_object_unref(file);
    g_object_unref(parser);
    std::fflush(stdout);
    return result == TOTEM_PL_PARSER_RESULT_SUCCESS ? 0 : 2;
}

int WriteM3U(const char* path, int count, char** pairs) {
    TotemPlParser* parser = totem_pl_parser_new();
    TotemPlPlaylist* playlist = totem_pl_playlist_new();
    for (int i = 0; i + 1 < count; i += 2) {
        TotemPlPlaylistIter iter;
        totem_pl_playlist_append(playlist, &iter);
        totem_pl_playlist_set(playlist, &iter, TOTEM_PL_PARSER_FIELD_URI, pairs[i],
                              TOTEM_PL_PARSER_FIELD_TITLE, pairs[i + 1], nullptr);
    }
    GFile* file = g_file_new_for_path(path);
    GError* error = nullptr;
    const gboolean saved =
        totem_pl_parser_save(parser, playlist, file, "Tavelin test", TOTEM_PL_PARSER_M3U, &error);
    if (!saved) std::fprintf(stderr, "%s\n", error ? error->message : "save failed");
    g_clear_error(&error);
    g_object_unref(file);
    g_object_unref(playlist);
    g_object_unref(parser);
    return saved ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "read") == 0) return Read(argv[2]);
    if (argc >= 3 && std::strcmp(argv[1], "write-m3u") == 0)
        return WriteM3U(argv[2], argc - 3, argv + 3);
    std::fprintf(stderr, "usage: PlParser read FILE | write-m3u FILE URI TITLE ...\n");
    return 64;
}
