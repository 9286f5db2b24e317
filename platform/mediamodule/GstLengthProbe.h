#pragma once
// The media module's measuring of lengths: what MediaLengthProbe
// (platform/media/MediaLengthProbe.h) promises, done with GStreamer's parsers. Each question runs
// on a thread of its own.

#include "platform/media/MediaLengthProbe.h"

#include <functional>
#include <memory>
#include <vector>

class GstLengthProbe final : public MediaLengthEngine {
public:
    GstLengthProbe();
    ~GstLengthProbe() override;
    GstLengthProbe(const GstLengthProbe&) = delete;
    GstLengthProbe& operator=(const GstLengthProbe&) = delete;

    void SetTimeoutMs(int Value) override;
    MediaLengthResult Measure(const QString& FileName, const std::function<void()>& Wait) override;
    void Cancel() override;
    int Pending() const override;

    struct Question;

private:
    int FTimeoutMs = MediaLengthProbe::kDefaultTimeoutMs;
    std::vector<std::shared_ptr<Question>> FQuestions;
    std::shared_ptr<bool> FAlive;
};
