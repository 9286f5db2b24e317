#pragma once
// Small real media files for tests, made with sox, and a limit on the size of files that this
// process may write (to make a write fail half-way, even when the tests run as root).

#include <QByteArray>
#include <QString>

namespace tavtest {

// Writes a short MP3 (a sine tone, stereo, 44.1 kHz) to Path; answers whether sox made it. The
// sound is made once per process and copied afterwards.
bool MakeMp3File(const QString& path, double seconds = 0.5);

// The bytes of a file; empty when it cannot be read.
QByteArray FileBytes(const QString& path);

// While it lives, a write of this process beyond MaxBytes in any file fails (EFBIG) instead of
// growing the file.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 maxBytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    unsigned long long FOldSoft = 0;
    void (*FOldHandler)(int) = nullptr;
};

} // namespace tavtest
