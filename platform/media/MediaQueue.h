#pragma once
// What is queued to follow the item that plays, as the media layers pass it down: the caller's
// key for each item (handed back when the item begins to sound) and its file.

#include <QString>
#include <vector>

struct MediaQueueItem {
    quint64 Key = 0;
    QString FileName;
    bool operator==(const MediaQueueItem&) const = default;
};
using MediaQueue = std::vector<MediaQueueItem>;
