#pragma once
// The plain notification of the controls: the sender alone.

#include <QObject>
#include <functional>

using TNotifyEvent = std::function<void(QObject* Sender)>;
