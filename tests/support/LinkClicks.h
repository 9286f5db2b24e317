#pragma once
// Clicking the links of a mark-up label as a user does: the pointer moves onto the drawn words
// of the link and clicks there.

#include <QPoint>

class TLinkLabel;

namespace tavtest {

// The middle of the first drawn word of link Number (counted from 0 in reading order);
// (-1, -1) when the label draws no such link.
QPoint LinkPoint(const TLinkLabel& Label, int Number);
// Moves the pointer onto link Number and clicks it with the left button; false when the label
// draws no such link.
bool ClickLink(TLinkLabel& Label, int Number);
// How many links the label's caption holds.
int LinkCount(const TLinkLabel& Label);

} // namespace tavtest
