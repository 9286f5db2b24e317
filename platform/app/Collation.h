#pragma once
// The order of texts as people read them, for sorting lists by name, title, artist and the like.
//
// Texts compare by the collation rules of the program's locale, without regard to case; accents
// count only between texts that are otherwise equal ("eclair" < "Éclair" < "ecrin"). The C and
// POSIX locales have no collation of their own: their order is that of the code points, which
// puts every accented letter after "z". Under them the default rules of the Unicode collation
// algorithm apply, the rules every language without rules of its own follows.

#include <QLocale>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <memory>
#include <vector>

class TextCollation {
public:
    // The collation of the program's locale (QLocale()); made again when that changes. For the
    // GUI thread, as every user of it.
    static std::shared_ptr<const TextCollation> ForProgramLocale();

    explicit TextCollation(const QLocale& Locale);
    ~TextCollation();
    TextCollation(const TextCollation&) = delete;
    TextCollation& operator=(const TextCollation&) = delete;

    QLocale Locale() const { return FLocale; }
    // The locale whose rules are used; "root" for the default rules.
    QString RulesName() const;
    // Negative, zero or positive as A sorts before, with or after B.
    int Compare(QStringView A, QStringView B) const;

private:
    friend class CollationKeys;
    struct Rules;
    QLocale FLocale;
    std::unique_ptr<Rules> FRules;
};

// The sort keys of the texts of one sort, each made once: Compare(I, J) orders texts I and J as
// TextCollation::Compare does, in a fraction of its time.
//
// A full collation key costs about half a microsecond for a short name: 5,000 of them take longer
// than all the rest of a sort. Most text in a music library begins with plain ASCII letters, digits
// and punctuation, each of which is one collation element of its own under the rules: those map to
// their rank in a small table, and texts are told apart by these ranks. Where the ranks cannot
// tell two texts apart (one goes on with a letter outside the table), the rules compare them from
// the first character the ranks did not cover; the characters before it weigh the same in both.
class CollationKeys {
public:
    // Texts that all begin with the same Skip characters are compared without them.
    CollationKeys(std::shared_ptr<const TextCollation> Collation, std::vector<QString> Texts,
                  qsizetype Skip = 0);
    size_t Size() const { return FTexts.size(); }
    int Compare(size_t A, size_t B) const;

private:
    struct Entry {
        std::uint64_t Head;   // the first eight ranks, the first in the highest byte
        std::uint32_t Offset; // of the ranks in FRanks
        std::uint32_t Length; // the number of ranks
        bool Whole;           // the ranks stand for the whole text
    };

    std::shared_ptr<const TextCollation> FCollation;
    std::vector<QString> FTexts;
    qsizetype FSkip;
    std::vector<Entry> FEntries;
    std::vector<std::uint8_t> FRanks;
};
