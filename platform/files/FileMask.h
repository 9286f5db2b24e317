#pragma once
// File-name wildcards as the folder listing of a folder view takes them, with the rules users of
// the desktop's file dialogs know: "*" stands for any run of characters (none included), "?" for
// any one character, and letters match without regard to case. A pattern that ends in ".*" also
// matches the names its part before ".*" matches, so "*.*" matches every name, also one without a
// dot, and "song.*" matches "song". Nothing else is special: "[" and "]" are plain characters.

#include <QString>
#include <QStringList>
#include <QStringView>

class FileMask {
public:
    explicit FileMask(const QString& Pattern);
    const QString& Pattern() const { return FPattern; }
    bool Matches(QStringView Name) const;

private:
    QString FPattern;
    // The pattern with its letters case-folded, and the same without a trailing ".*" (null when
    // the pattern has none).
    QString FFolded;
    QString FWithoutExtension;
};

// The patterns of a filter, "*.mp3;*.wav;": the parts between ";" with blanks trimmed, empty
// parts left out, in order.
QStringList SplitFileFilter(const QString& Filter);

// Whether all of Name matches all of Pattern: "*" stands for any run of characters (none
// included), "?" for any one, and with Sets "[a-z]" or "[!a-z]" for one character of (or not of)
// a set; without Sets "[" is a plain character. Each character of Name is compared after Fold;
// Pattern is taken as it stands, so it comes folded alike.
bool WildcardMatch(QStringView Name, QStringView Pattern, bool Sets, QChar (*Fold)(QChar));
