#pragma once
// A value that a running watch finds on a thread of its own and keeps for everyone else to ask,
// so that they need not look for themselves. A later watch's keeping takes the place of an
// earlier one's; only the watch that kept the value forgets it.

#include <QMutex>
#include <optional>
#include <utility>

template <typename T>
class KeptByWatch {
public:
    void Keep(const void* Watch, T Value) {
        QMutexLocker lock(&FMutex);
        FWatch = Watch;
        FValue = std::move(Value);
    }
    void Forget(const void* Watch) {
        QMutexLocker lock(&FMutex);
        if (FWatch != Watch) return;
        FWatch = nullptr;
        FValue = T();
    }
    // The kept value; nullopt while no watch keeps one.
    std::optional<T> Get() const {
        QMutexLocker lock(&FMutex);
        if (!FWatch) return std::nullopt;
        return FValue;
    }

private:
    mutable QMutex FMutex;
    const void* FWatch = nullptr;
    T FValue{};
};
