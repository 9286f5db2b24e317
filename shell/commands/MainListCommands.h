#pragma once
// The parts of the main window's list commands that need no window: filling out empty tags from
// file names, the name the playing file is saved under, and the launchers' error text.

#include <QString>

class EmptyTagFiller;
class TPlayList;

// The question Fill Out Empty Tags asks first (it offers not to be asked again).
extern const QString kFillOutEmptyTagsQuestion;
// The note Search shows before the Find Files window (it offers not to be shown again).
extern const QString kSearchNote;

// Goes through List's items in order (nothing in a list of locations) on a worker: every
// existing file whose name ends in ".mp3" (exactly) gets an empty title and artist filled from an
// "Artist - Title" file name, written back to its tag, and is marked for its columns to be read
// again. The list shows status 10 from the start, with the progress after each such file, and is
// ready again at the end, also when a write fails (the failure is then shown in the error box and
// the walk ends there) or Esc in the list stopped it after the file at hand. Afterwards the Title
// and Artist columns are shown and the list repainted. Answers the filler at work, which goes
// with the list; nullptr when List is null or a walk is already under way over it.
EmptyTagFiller* FillOutEmptyTags(TPlayList* List);

// Fill Out Empty Tags as the user runs it: the question first (Yes goes on), then the work.
void FillOutEmptyTagsCommand(TPlayList* List);

// The name the playing file PlayingFile is saved under when the user chose Chosen: a chosen name
// without an extension, or with only ".", gets the playing file's extension; any other stays.
QString MediaSaveName(const QString& Chosen, const QString& PlayingFile);

// Starts the program of CommandLine (split as a shell would, never run through one). A program
// that cannot be started is named in an error box. Answers its process id, 0 when none started.
qint64 LaunchProgram(const QString& CommandLine);
