#include "tests/support/CdImageFixture.h"

#include "tests/support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tavtest {

namespace {

QString Msf(int frames) {
    return QStringLiteral("%1:%2:%3")
        .arg(frames / (75 * 60), 2, 10, QLatin1Char('0'))
        .arg(frames / 75 % 60, 2, 10, QLatin1Char('0'))
        .arg(frames % 75, 2, 10, QLatin1Char('0'));
}

void WriteText(const QString& path, const QString& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(text.toUtf8());
}

} // namespace

int CdImage::StartFrame(int track) const {
    int frame = 0;
    for (int i = 1; i < track && i <= static_cast<int>(Tracks.size()); ++i)
        frame += Tracks[static_cast<std::size_t>(i - 1)].Frames;
    return frame;
}

std::vector<ImageTrack> ThreeToneTracks() {
    return {{440, 150}, {880, 180}, {1760, 150}};
}

const CdImage& ThreeToneDisc() {
    static QTemporaryDir folder;
    static const CdImage image = MakeCdImage(folder.path(), ThreeToneTracks());
    return image;
}

CdImage MakeCdImage(const QString& folder, const std::vector<ImageTrack>& tracks) {
    CdImage image;
    image.Tracks = tracks;
    image.Bin = folder + QStringLiteral("/disc.bin");
    image.Cue = folder + QStringLiteral("/disc.cue");
    image.Toc = folder + QStringLiteral("/disc.toc");
    QByteArray audio;
    QString cue = QStringLiteral("FILE \"disc.bin\" BINARY\n");
    QString toc = QStringLiteral("CD_DA\n");
    int frame = 0;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const QString raw = folder + QStringLiteral("/track%1.raw").arg(i + 1);
        const QString seconds = QString::number(tracks[i].Frames / 75.0, 'f', 6);
        QString output;
        const int code = RunTool(
            QStringLiteral("sox"),
            {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
             QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"), QStringLiteral("16"),
             QStringLiteral("-e"), QStringLiteral("signed-integer"), QStringLiteral("-L"), raw,
             QStringLiteral("synth"), seconds, QStringLiteral("sine"),
             QString::number(tracks[i].Hz), QStringLiteral("vol"), QStringLiteral("0.5")},
            &output);
        EXPECT_EQ(code, 0) << "sox failed: " << output.toStdString();
        QFile file(raw);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray samples = file.readAll();
        samples.resize(static_cast<qsizetype>(tracks[i].Frames) * 2352, '\0');
        audio += samples;
        cue += QStringLiteral("  TRACK %1 AUDIO\n    INDEX 01 %2\n")
                   .arg(i + 1, 2, 10, QLatin1Char('0'))
                   .arg(Msf(frame));
        // libcdio reads a toc file's data file names from the working directory, so the toc
        // names its bin file by its full path.
        toc += QStringLiteral("TRACK AUDIO\nAUDIOFILE \"%1\" %2 %3\n")
                   .arg(image.Bin, Msf(frame), Msf(tracks[i].Frames));
        frame += tracks[i].Frames;
    }
    QFile bin(image.Bin);
    EXPECT_TRUE(bin.open(QIODevice::WriteOnly | QIODevice::Truncate));
    bin.write(audio);
    bin.close();
    WriteText(image.Cue, cue);
    WriteText(image.Toc, toc);
    return image;
}

} // namespace tavtest
