#pragma once
// A player engine that plays nothing, for tests of what the program does around the player: it
// keeps what the player asked of it (the loads, the queue) and lets the test say what happens
// (the next queued item begins to sound, the last one ends, an item fails). It reports as the
// command devices do: a play and a stop at once.

#include "platform/media/PlayerEngine.h"

#include <QFileInfo>
#include <QSet>
#include <QStringList>

namespace tavtest {

class FakeEngine final : public PlayerEngine {
    Q_OBJECT
public:
    // What the player asked for, by file name without folder.
    QStringList Loads;
    MediaQueue Queue;
    int QueueCalls = 0;
    EngineItem Current;
    // Files whose load fails, by file name without folder.
    QSet<QString> Unplayable;

    QStringList QueueNames() const {
        QStringList names;
        for (const MediaQueueItem& item : Queue)
            names << QFileInfo(item.FileName).fileName();
        return names;
    }

    // The first queued item begins to sound; false when nothing is queued.
    bool Advance() {
        if (Queue.empty()) return false;
        const MediaQueueItem next = Queue.front();
        Queue.erase(Queue.begin());
        Current = {next.Key, next.FileName, 0};
        FPositionMs = 0;
        emit Advanced(next.Key);
        return true;
    }
    // The item playing ends and nothing follows it.
    void End() {
        FState = EngineState::Stopped;
        Queue.clear();
        emit StateReported(EngineState::Stopped);
    }

    EngineKind Kind() const override { return EngineKind::MCIFile; }
    bool Load(const EngineItem& Item) override {
        const QString name = QFileInfo(Item.FileName).fileName();
        Loads << name;
        Queue.clear();
        FState = EngineState::Stopped;
        FPositionMs = 0;
        if (Unplayable.contains(name)) {
            Current = {};
            emit Failed(QStringLiteral("The file cannot be played"), 296);
            return false;
        }
        Current = Item;
        return true;
    }
    void Close() override {
        Current = {};
        FState = EngineState::Stopped;
    }
    bool Play() override {
        FState = EngineState::Playing;
        emit StateReported(EngineState::Playing);
        return true;
    }
    void Pause() override { FState = EngineState::Paused; }
    void Stop() override {
        FState = EngineState::Stopped;
        emit StateReported(EngineState::Stopped);
    }
    void Seek(qint64 Ms) override { FPositionMs = Ms; }
    EngineState State() override { return FState; }
    qint64 PositionMs() override { return FPositionMs; }
    qint64 DurationMs() override { return 1000; }
    int QueueDepth() const override { return 8; }
    void SetQueue(const MediaQueue& Items) override {
        Queue = Items;
        ++QueueCalls;
    }
    double Rate() const override { return 1.0; }
    void SetRate(double) override {}
    bool ShowsPictureInControl() override { return false; }
    bool KeepsFileOpen() const override { return false; }
    void ReleaseFile(QString&, double&) override {}
    void RelockFile(const QString&, double) override {}

private:
    EngineState FState = EngineState::Stopped;
    qint64 FPositionMs = 0;
};

} // namespace tavtest
