/*
 * Writes small media files for tests. Most are made by running the sox or gst-launch-1.0 tools,
 * while MIDI and RMI files are built byte by byte here, and every maker gives an empty string when
 * its file could not be made. SinkMonitor loads a PulseAudio null sink of its own and points this
 * process's sound there through PULSE_SINK. It then records the peak loudness of what parec reads
 * from that sink's monitor, so a test can tell whether anything was heard.
 */
#include "MediaFiles.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QtEndian>
#include <map>

namespace tavtest {

namespace {

const QString kGst = QStringLiteral("gst-launch-1.0");

QStringList Split(const QString& pipeline) {
    return pipeline.split(u' ', Qt::SkipEmptyParts);
}

// "@OUT@" marks where the output path goes; the pipeline is then split on blanks into gst-launch's
// arguments, and success needs both exit code 0 and a non-empty file.
bool Gst(const QString& pipeline, const QString& path) {
    QString full = pipeline;
    full.replace(QStringLiteral("@OUT@"), path);
    return RunTool(kGst, QStringList{QStringLiteral("-q")} + Split(full), nullptr, 30000) == 0 &&
           QFileInfo(path).size() > 0;
}

bool Sox(const QStringList& formatArgs, const QString& path) {
    // sox writes one second of a 440 Hz sine at half volume, 44.1 kHz stereo, from no input
    // ("-n"); formatArgs stand before the path and choose the output format.
    const QStringList args = QStringList{"-n", "-r", "44100", "-c", "2"} + formatArgs +
                             QStringList{path, "synth", "1", "sine", "440", "vol", "0.5"};
    return RunTool(QStringLiteral("sox"), args, nullptr, 30000) == 0 && QFileInfo(path).size() > 0;
}

// One second of sound and of moving picture, as pipeline fragments.
const char* kVideo = "videotestsrc num-buffers=15 ! "
                     "video/x-raw,width=160,height=112,framerate=15/1,format=I420";
// This source also gives one second, 25 frames at 25 a second, and feeds the MPEG pipelines below.
const char* kVideo25 = "videotestsrc num-buffers=25 ! "
                       "video/x-raw,width=160,height=112,framerate=25/1,format=I420";
// 10 buffers of 4410 samples at 44100 a second make one second.
const char* kAudio = "audiotestsrc num-buffers=10 samplesperbuffer=4410 ! "
                     "audio/x-raw,rate=44100,channels=2";

QByteArray VarLen(quint32 value) {
    QByteArray bytes;
    // In MIDI's variable-length form each byte carries 7 bits, most significant first, and every
    // byte but the last has its high bit set. For example, 200 gives 0x81 0x48 and 0 gives one
    // zero byte.
    bytes.prepend(char(value & 0x7f));
    while (value >>= 7)
        bytes.prepend(char((value & 0x7f) | 0x80));
    return bytes;
}

void Append32(QByteArray& bytes, quint32 value, bool bigEndian) {
    // Chunk sizes are written big-endian for MIDI and little-endian for RIFF.
    char raw[4];
    if (bigEndian)
        qToBigEndian(value, raw);
    else
        qToLittleEndian(value, raw);
    bytes.append(raw, 4);
}

} // namespace

bool WriteFile(const QString& Path, const QByteArray& Bytes) {
    QFile file(Path);
    // A short write fails as well as a file that cannot be opened.
    return file.open(QIODevice::WriteOnly) && file.write(Bytes) == Bytes.size();
}

QString MakeWav(const QString& Path, double Seconds, int Frequency) {
    const QStringList args{"-n",    "-r",
                           "44100", "-c",
                           "2",     "-b",
                           "16",    Path,
                           "synth", QString::number(Seconds),
                           "sine",  QString::number(Frequency),
                           "vol",   "0.5"};
    // Unlike Sox, only the exit code decides success here.
    return RunTool(QStringLiteral("sox"), args, nullptr, 30000) == 0 ? Path : QString();
}

QString MakeTwoToneWav(const QString& Path, double HalfSeconds, int Low, int High) {
    const QString half = QString::number(HalfSeconds);
    const QStringList args{"-n",
                           "-r",
                           "44100",
                           "-c",
                           "2",
                           "-b",
                           "16",
                           Path,
                           "synth",
                           half,
                           "sine",
                           QString::number(Low),
                           ":",
                           "synth",
                           half,
                           "sine",
                           QString::number(High),
                           "vol",
                           "0.5"};
    return RunTool(QStringLiteral("sox"), args, nullptr, 30000) == 0 ? Path : QString();
}

QByteArray MidiFileBytes(double Seconds) {
    // Format 0, 96 ticks a quarter note at the default 120 beats a minute: 192 ticks a second.
    QByteArray track;
    track += VarLen(0) + QByteArray("\xC0\x00", 2); // piano
    // At 48 ticks a note and 192 ticks a second, each note lasts a quarter second, so Seconds * 4
    // notes fill the time. For 1.0 that is 4 notes, and there is at least one note even for 0
    // seconds.
    const int notes = qMax(1, int(Seconds * 4));
    for (int i = 0; i < notes; ++i) {
        // The keys go round eight values, one higher per note.
        const char key = char(60 + (i % 8));
        // Each note is a note-on with no delay, followed by a note-off 48 ticks later.
        track += VarLen(0) + QByteArray("\x90", 1) + key + QByteArray("\x64", 1);
        track += VarLen(48) + QByteArray("\x80", 1) + key + QByteArray("\x40", 1);
    }
    // The end-of-track meta event closes the track.
    track += VarLen(0) + QByteArray("\xFF\x2F\x00", 3);
    QByteArray file("MThd", 4);
    // The header chunk's length is always 6.
    Append32(file, 6, true);
    file += QByteArray("\x00\x00\x00\x01\x00\x60", 6);
    file += QByteArray("MTrk", 4);
    // The track's length is known only once every event is in.
    Append32(file, quint32(track.size()), true);
    return file + track;
}

QByteArray RmiFileBytes(double Seconds) {
    const QByteArray midi = MidiFileBytes(Seconds);
    QByteArray data("data", 4);
    Append32(data, quint32(midi.size()), false);
    data += midi;
    // RIFF chunks are padded to an even length, and the pad byte is not counted in the chunk's
    // size. For example, 37 bytes of MIDI give a data chunk of 8 + 37 + 1 = 46 bytes and a RIFF
    // size of 50, which counts "RMID".
    if (midi.size() % 2) data += '\0';
    QByteArray file("RIFF", 4);
    Append32(file, quint32(4 + data.size()), false);
    return file + QByteArray("RMID", 4) + data;
}

QString MakeMediaFile(const QString& Folder, const QString& Extension, const QString& Stem) {
    const QString path = QDir(Folder).filePath(Stem + u'.' + Extension);
    // The extension is compared without regard to case, while the path keeps it as given.
    const QString ext = Extension.toLower();
    const QString video = QString::fromLatin1(kVideo), video25 = QString::fromLatin1(kVideo25),
                  audio = QString::fromLatin1(kAudio);
    bool ok = false;
    if (ext == "wav")
        ok = Sox({"-b", "16"}, path);
    else if (ext == "au" || ext == "snd")
        ok = Sox({"-t", "au"}, path);
    else if (ext == "aif" || ext == "aiff")
        ok = Sox({"-t", "aiff"}, path);
    else if (ext == "aifc")
        ok = Sox({"-t", "aifc"}, path);
    else if (ext == "mp3")
        ok = Sox({"-t", "mp3"}, path);
    else if (ext == "mp2" || ext == "mpa")
        ok = Gst(audio + " ! avenc_mp2 ! filesink location=@OUT@", path);
    else if (ext == "mid" || ext == "midi")
        ok = WriteFile(path, MidiFileBytes(1.0));
    else if (ext == "rmi")
        ok = WriteFile(path, RmiFileBytes(1.0));
    else if (ext == "avi")
        ok = Gst(video + " ! jpegenc ! avimux name=m ! filesink location=@OUT@ " + audio +
                     " ! audioconvert ! audio/x-raw,format=S16LE ! m.",
                 path);
    else if (ext == "mpg" || ext == "mpeg" || ext == "mpe" || ext == "dat")
        ok = Gst(video25 +
                     " ! mpeg2enc format=0 ! mpegvideoparse ! mpegpsmux name=m ! "
                     "filesink location=@OUT@ " +
                     audio + " ! avenc_mp2 ! mpegaudioparse ! m.",
                 path);
    else if (ext == "m1v")
        ok = Gst(video25 + " ! mpeg2enc format=0 ! filesink location=@OUT@", path);
    else if (ext == "mp2v" || ext == "mpv2")
        ok = Gst(video25 + " ! mpeg2enc format=3 ! filesink location=@OUT@", path);
    else if (ext == "wma")
        ok = Gst(audio + ",format=F32LE ! avenc_wmav1 ! asfmux ! filesink location=@OUT@", path);
    else if (ext == "asf" || ext == "wm" || ext == "wmv")
        ok = Gst(video + " ! avenc_wmv2 ! asfmux name=m ! filesink location=@OUT@ " + audio +
                     ",format=F32LE ! avenc_wmav1 ! m.",
                 path);
    else if (ext == "mkv")
        ok = Gst(video + " ! jpegenc ! matroskamux name=m ! filesink location=@OUT@ " + audio +
                     " ! audioconvert ! audio/x-raw,format=S16LE ! m.",
                 path);
    else if (ext == "mov" || ext == "qt")
        ok = Gst(video + " ! jpegenc ! qtmux name=m ! filesink location=@OUT@ " + audio +
                     " ! audioconvert ! audio/x-raw,format=S16LE ! m.",
                 path);
    else if (ext == "ivf")
        ok = Gst(video + " ! vp8enc ! avmux_ivf ! filesink location=@OUT@", path);
    // An unknown extension also leaves ok false and gives an empty string; any partial output is
    // removed.
    if (!ok) QFile::remove(path);
    return ok ? path : QString();
}

bool NullSinkAvailable() {
    QString out;
    // True only when pactl succeeds and its short list of sinks contains "tavelin_null".
    return RunTool(QStringLiteral("pactl"), {"list", "short", "sinks"}, &out, 10000) == 0 &&
           out.contains(QStringLiteral("tavelin_null"));
}

bool SoundRequired() {
    // An unset or non-numeric value gives 0, so the answer is false.
    return qEnvironmentVariableIntValue("TAVELIN_REQUIRE_SOUND") != 0;
}

SinkMonitor::SinkMonitor() : FProcess(std::make_unique<QProcess>()) {
    // A null sink of this process's own, so that tests running beside it cannot be heard.
    static int count = 0;
    FSinkName =
        QStringLiteral("tavtest_%1_%2").arg(QCoreApplication::applicationPid()).arg(++count);
    QString module;
    // If the module is not loaded, nothing more is set up: no PULSE_SINK and no recording.
    if (RunTool(QStringLiteral("pactl"),
                {"load-module", "module-null-sink", "sink_name=" + FSinkName}, &module, 10000) != 0)
        return;
    FModule = module.trimmed();
    // PULSE_SINK sends PulseAudio clients that this process starts later to the new sink.
    qputenv("PULSE_SINK", FSinkName.toUtf8());
    QObject::connect(FProcess.get(), &QProcess::readyReadStandardOutput, [this] { Read(); });
    // parec records the sink's monitor as 8 kHz mono 16-bit little-endian, the form that Read
    // decodes.
    FProcess->start(QStringLiteral("parec"),
                    {"--device=" + FSinkName + ".monitor", "--format=s16le", "--rate=8000",
                     "--channels=1", "--raw", "--latency-msec=20"});
    FStarted = FProcess->waitForStarted(5000);
    // Chunk times are measured on this clock, which starts with the recording.
    FClock.start();
}

SinkMonitor::~SinkMonitor() {
    // The recorder is asked to end, then killed if it has not ended within 3 s.
    if (FProcess->state() != QProcess::NotRunning) {
        FProcess->terminate();
        if (!FProcess->waitForFinished(3000)) FProcess->kill();
        FProcess->waitForFinished(3000);
    }
    // Only a module this monitor loaded is unloaded, and PULSE_SINK is cleared along with it.
    if (!FModule.isEmpty()) {
        qunsetenv("PULSE_SINK");
        RunTool(QStringLiteral("pactl"), {"unload-module", FModule}, nullptr, 10000);
    }
}

void SinkMonitor::Read() {
    FPending += FProcess->readAllStandardOutput();
    // An odd trailing byte is half a sample and stays in FPending for the next read. For example,
    // 5 bytes give 2 samples and 1 byte waits.
    const qsizetype usable = FPending.size() & ~qsizetype(1);
    int peak = 0;
    for (qsizetype i = 0; i < usable; i += 2) {
        const qint16 sample = qFromLittleEndian<qint16>(FPending.constData() + i);
        peak = qMax(peak, qAbs(int(sample)));
    }
    FPending.remove(0, usable);
    // Each read adds one chunk, stamped on arrival with its loudest sample; a read with no data
    // adds a chunk of 0.
    FChunks.push_back({FClock.elapsed(), peak});
}

int SinkMonitor::PeakOfLast(int Ms) {
    // Whatever parec has sent since the last signal is read first, so the newest sound counts
    // without turning the event loop.
    Read();
    const qint64 since = FClock.elapsed() - Ms;
    int peak = 0;
    for (const Chunk& chunk : FChunks)
        if (chunk.Time >= since) peak = qMax(peak, chunk.Peak);
    return peak;
}

} // namespace tavtest
