#pragma once
// The kinds of things that have a picture of our own (platform/desktop/FallbackIcons.h), for a
// desktop whose icon theme has none, and which kind a path is.

class QFileInfo;

enum class FallbackIconKind { Folder, FolderOpen, Audio, Video, PlayList, CdTrack, Unknown };

// What an existing path is: a folder; one of our play lists (".tav", ".m3u"); sound or video by
// the MIME type of its name; else unknown.
FallbackIconKind FallbackIconKindOf(const QFileInfo& Info);
