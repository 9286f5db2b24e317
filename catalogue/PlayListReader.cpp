#include "catalogue/PlayListReader.h"

#include "base/TextFile.h"
#include "catalogue/PlayListFile.h"
#include "catalogue/WorkerJob.h"
#include "platform/app/SysUtils.h"

#include <QFileInfo>
#include <QThreadPool>

// What the worker reads, beside what every worker shares with its owner.
struct PlayListReader::Job : WorkerJob<PlayListReader> {
    QString FileName;
};

PlayListReader::PlayListReader(QObject* Parent) : QObject(Parent) {}

PlayListReader::~PlayListReader() {
    Cancel();
}

void PlayListReader::Cancel() {
    if (!FJob) return;
    FJob->Detach();
    FJob.reset();
}

void PlayListReader::Start(const QString& FileName) {
    Cancel();
    auto job = std::make_shared<Job>();
    job->FileName = FileName;
    job->Owner = this;
    FJob = job;
    QThreadPool::globalInstance()->start([job] { Read(job); });
}

void PlayListReader::Read(const std::shared_ptr<Job>& Work) {
    QStringList lines;
    QString error;
    bool read = false;
    int shown = -1;
    const auto step = [&](qsizetype Done, qsizetype Total) {
        if (Work->Cancelled) return false;
        const int percent = Total > 0 ? int(Done * 100 / Total) : 0;
        if (percent == shown) return true;
        shown = percent;
        Work->Post([Work, percent](PlayListReader* Owner) {
            // Not after the read was cancelled.
            if (Owner->FJob == Work) emit Owner->Progress(percent);
        });
        return true;
    };
    try {
        const QStringList fileLines = LoadTextFile(Work->FileName);
        lines = PlayListLines(fileLines, IsM3UFileName(Work->FileName),
                              QFileInfo(Work->FileName).absolutePath(), step);
        read = true;
    } catch (const Exception& e) {
        // Any failure to read is reported as a file that could not be read; nothing leaves the
        // worker thread as an exception.
        error = e.Message();
    } catch (const std::exception& e) {
        error = QString::fromLocal8Bit(e.what());
    }
    if (Work->Cancelled) return;
    Work->Post([Work, read, error, lines = std::move(lines)](PlayListReader* Owner) {
        Owner->Deliver(Work, read, error, lines);
    });
}

void PlayListReader::Deliver(const std::shared_ptr<Job>& Done, bool Read, const QString& Error,
                             const QStringList& Lines) {
    // A read cancelled or replaced after its result was posted.
    if (Done != FJob) return;
    const QString file = FJob->FileName;
    FJob.reset();
    emit Finished(file, Read, Error, Lines);
}
