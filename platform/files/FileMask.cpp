#include "platform/files/FileMask.h"

namespace {

QChar CaseFolded(QChar C) {
    return C.toCaseFolded();
}

// Whether the one-character item at Pattern[P] takes C; Length receives its length. A set
// without its closing "]" is a plain "[".
bool ItemTakes(QStringView Pattern, qsizetype P, bool Sets, QChar C, qsizetype& Length) {
    Length = 1;
    if (Pattern[P] == u'?') return true;
    if (!Sets || Pattern[P] != u'[') return Pattern[P] == C;
    qsizetype q = P + 1;
    const bool negated = q < Pattern.size() && (Pattern[q] == u'!' || Pattern[q] == u'^');
    if (negated) ++q;
    bool found = false;
    const qsizetype first = q;
    for (; q < Pattern.size() && (Pattern[q] != u']' || q == first); ++q) {
        if (q + 2 < Pattern.size() && Pattern[q + 1] == u'-' && Pattern[q + 2] != u']') {
            found = found || (Pattern[q] <= C && C <= Pattern[q + 2]);
            q += 2;
        } else {
            found = found || Pattern[q] == C;
        }
    }
    if (q >= Pattern.size()) return C == u'[';
    Length = q + 1 - P;
    return found != negated;
}

} // namespace

bool WildcardMatch(QStringView Name, QStringView Pattern, bool Sets, QChar (*Fold)(QChar)) {
    // "*" is tried as short as possible first and grown on a mismatch, which needs no recursion:
    // only the last "*" seen can have to grow.
    qsizetype n = 0;
    qsizetype p = 0;
    qsizetype starP = -1; // the pattern position after the last "*"
    qsizetype starN = 0;  // where the name stood when that "*" was met
    while (n < Name.size()) {
        qsizetype length = 1;
        if (p < Pattern.size() && Pattern[p] == u'*') {
            starP = ++p;
            starN = n;
        } else if (p < Pattern.size() && ItemTakes(Pattern, p, Sets, Fold(Name[n]), length)) {
            p += length;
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

FileMask::FileMask(const QString& Pattern) : FPattern(Pattern), FFolded(Pattern.toCaseFolded()) {
    if (FFolded.endsWith(QStringLiteral(".*"))) FWithoutExtension = FFolded.chopped(2);
}

bool FileMask::Matches(QStringView Name) const {
    if (WildcardMatch(Name, FFolded, false, CaseFolded)) return true;
    return !FWithoutExtension.isNull() && WildcardMatch(Name, FWithoutExtension, false, CaseFolded);
}

QStringList SplitFileFilter(const QString& Filter) {
    QStringList patterns;
    for (QStringView part : QStringView(Filter).split(u';')) {
        part = part.trimmed();
        if (!part.isEmpty()) patterns.append(part.toString());
    }
    return patterns;
}
