#pragma once
// Small types of the class library that every layer shares.

#include <QObject>
#include <functional>

// The plain notification: something happened to Sender.
using TNotifyEvent = std::function<void(QObject* Sender)>;

// Font styles as a set, one bit per style.
enum TFontStyle : unsigned {
    fsBold = 1u << 0,
    fsItalic = 1u << 1,
    fsUnderline = 1u << 2,
    fsStrikeOut = 1u << 3,
};
using TFontStyles = unsigned;
