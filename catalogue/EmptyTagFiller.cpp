#include "catalogue/EmptyTagFiller.h"

#include "catalogue/ID3Info.h"
#include "catalogue/WorkerJob.h"

#include <QFileInfo>
#include <QStringList>
#include <QThreadPool>

// What the worker reads, beside what every worker shares with its owner.
struct EmptyTagFiller::Job : WorkerJob<EmptyTagFiller> {
    QStringList FileNames;
    // Esc: the walk ends after the file at hand and still reports its end.
    std::atomic_bool StopAsked{false};
};

EmptyTagFiller::EmptyTagFiller(QObject* Parent) : QObject(Parent) {}

EmptyTagFiller::~EmptyTagFiller() {
    if (FJob) FJob->Detach();
}

void EmptyTagFiller::Start(std::vector<Step> Steps) {
    if (FJob) return;
    auto job = std::make_shared<Job>();
    for (const Step& step : Steps)
        job->FileNames << step.Item->FileName;
    job->Owner = this;
    FSteps = std::move(Steps);
    FJob = job;
    QThreadPool::globalInstance()->start([job] { Walk(job); });
}

void EmptyTagFiller::Stop() {
    if (FJob) FJob->StopAsked = true;
}

void EmptyTagFiller::Walk(const std::shared_ptr<Job>& Work) {
    std::exception_ptr failure;
    try {
        TID3Info reader;
        for (qsizetype i = 0; i < Work->FileNames.size(); ++i) {
            if (Work->StopAsked || Work->Cancelled) break;
            const QString& file = Work->FileNames.at(i);
            if (!QFileInfo(file).isFile()) continue;
            reader.ReadFromFile(file);
            // Written back only when the name gave a field something: a tag is never rewritten,
            // nor an empty one added, for nothing.
            const QString title = reader.Title;
            const QString artist = reader.Artist;
            bool written = false;
            if (reader.GuessFromFileName() &&
                (reader.Title != title || reader.Artist != artist)) {
                reader.WriteTag();
                written = true;
            }
            Work->Post([Work, i, written](EmptyTagFiller* Owner) {
                Owner->Landed(Work, size_t(i), written);
            });
        }
    } catch (...) {
        // Nothing leaves the worker thread as an exception: the failure ends the walk and is
        // shown where the walk was started.
        failure = std::current_exception();
    }
    Work->Post([Work, failure](EmptyTagFiller* Owner) { Owner->Ended(Work, failure); });
}

void EmptyTagFiller::Landed(const std::shared_ptr<Job>& Work, size_t Index, bool Written) {
    if (Work != FJob || Index >= FSteps.size()) return;
    if (Written) FSteps[Index].Item->TagChanged();
    emit Progress(FSteps[Index].Progress, Written);
}

void EmptyTagFiller::Ended(const std::shared_ptr<Job>& Work, std::exception_ptr Failure) {
    if (Work != FJob) return;
    FJob.reset();
    FSteps.clear();
    emit Finished(std::move(Failure));
}
