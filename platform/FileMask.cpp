#include "platform/FileMask.h"

namespace {

// Whether all of Name matches all of Pattern; both case-folded. "*" is tried as short as
// possible first and grown on a mismatch, which needs no recursion: only the last "*" seen can
// have to grow.
bool WildcardMatch(QStringView Name, QStringView Pattern) {
    qsizetype n = 0;
    qsizetype p = 0;
    qsizetype starP = -1; // the pattern position after the last "*"
    qsizetype starN = 0;  // where the name stood when that "*" was met
    while (n < Name.size()) {
        if (p < Pattern.size() && Pattern[p] == u'*') {
            starP = ++p;
            starN = n;
        } else if (p < Pattern.size() && (Pattern[p] == u'?' || Pattern[p] == Name[n])) {
            ++p;
            ++n;
        } else if (starP >= 0) {
            p = starP;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < Pattern.size() && Pattern[p] == u'*')
        ++p;
    return p == Pattern.size();
}

} // namespace

FileMask::FileMask(const QString& Pattern) : FPattern(Pattern), FFolded(Pattern.toCaseFolded()) {
    if (FFolded.endsWith(QStringLiteral(".*"))) FWithoutExtension = FFolded.chopped(2);
}

bool FileMask::Matches(QStringView Name) const {
    const QString name = Name.toString().toCaseFolded();
    if (WildcardMatch(name, FFolded)) return true;
    return !FWithoutExtension.isNull() && WildcardMatch(name, FWithoutExtension);
}

QStringList SplitFileFilter(const QString& Filter) {
    QStringList patterns;
    for (QStringView part : QStringView(Filter).split(u';')) {
        part = part.trimmed();
        if (!part.isEmpty()) patterns.append(part.toString());
    }
    return patterns;
}
