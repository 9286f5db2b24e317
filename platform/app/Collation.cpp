#include "platform/app/Collation.h"

#include <unicode/ucol.h>
#include <unicode/uloc.h>
#include <unicode/uset.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <mutex>

namespace {

struct CollatorCloser {
    void operator()(UCollator* collator) const { ucol_close(collator); }
};
using CollatorHandle = std::unique_ptr<UCollator, CollatorCloser>;

struct SetCloser {
    void operator()(USet* set) const { uset_close(set); }
};
using SetHandle = std::unique_ptr<USet, SetCloser>;

// Opens the rules of IcuId with the comparison this program sorts by: letters and accents count,
// case does not, punctuation and spaces count as characters.
CollatorHandle OpenCollator(const char* IcuId, UColAttributeValue Strength) {
    UErrorCode status = U_ZERO_ERROR;
    CollatorHandle collator(ucol_open(IcuId, &status));
    if (U_FAILURE(status)) return nullptr;
    ucol_setAttribute(collator.get(), UCOL_STRENGTH, Strength, &status);
    ucol_setAttribute(collator.get(), UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    ucol_setAttribute(collator.get(), UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    ucol_setAttribute(collator.get(), UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
    if (U_FAILURE(status)) return nullptr;
    return collator;
}

const UChar* Utf16(QStringView Text) {
    return reinterpret_cast<const UChar*>(Text.utf16());
}

int Sign(int Value) {
    return (Value > 0) - (Value < 0);
}

constexpr char16_t kFirstFast = 0x20, kLastFast = 0x7E;

// What BuildRanks finds under the default rules (tests/platform/CollationTest.cpp holds it to
// ICU's order): every printable ASCII character is one element of its own, and "l" and "L" may
// begin a contraction with a middle dot. Known ahead, a list of plain names sorts under the
// default rules without opening them: ICU's collation data (2 MB of a start's memory) is read at
// the first comparison the ranks cannot decide.
constexpr std::array<std::uint8_t, 128> kDefaultRanks{
    0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
    0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  1,  7,  11, 23, 33, 24, 22, 10, 12, 13, 19, 27,
    4,  3,  9,  20, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 6,  5,  28, 29, 30, 8,  18, 44,
    45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66,
    67, 68, 69, 14, 21, 15, 26, 2,  25, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56,
    57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 16, 31, 17, 32, 0};

// Locales whose rules are the default ones: the C locale, and English, which has none of its own.
bool UsesDefaultRules(const QLocale& Locale) {
    return Locale.language() == QLocale::C || Locale.language() == QLocale::English;
}

} // namespace

// The rules, and what the cheap keys of CollationKeys may rely on: for each printable ASCII
// character whether it is one collation element of its own and its rank among them.
struct TextCollation::Rules {
    // Opened at once, or for the default rules at the first comparison that needs them.
    CollatorHandle Collator;
    QByteArray IcuId;
    std::once_flag Opening;
    bool Deferred = false;
    QString Name;
    // 0: the character ends the cheap key. Otherwise its rank: characters that compare equal
    // (a letter and its capital) share one.
    std::array<std::uint8_t, 128> Rank{};
    // A character that may begin a contraction with a character that is not in the table (as
    // "l" with a middle dot): it counts only when a character of the table follows it.
    std::array<bool, 128> NeedsFollower{};
    // Accents weigh from the end of the text (Canadian French): two texts do not compare as
    // their ends do after a stretch of equal characters.
    bool BackwardAccents = false;

    void BuildRanks(const char* IcuId);
    // The rules, opened if need be; nullptr when ICU cannot open them.
    const UCollator* Get() {
        if (Deferred)
            std::call_once(Opening,
                           [this] { Collator = OpenCollator(IcuId.constData(), UCOL_SECONDARY); });
        return Collator.get();
    }
};

void TextCollation::Rules::BuildRanks(const char* IcuId) {
    CollatorHandle primary = OpenCollator(IcuId, UCOL_PRIMARY);
    if (!primary) return;
    std::array<bool, 128> excluded{};

    // Contractions that begin with an ASCII character: with a follower in the table the character
    // is out (its weight depends on its neighbour), else it needs a follower from the table.
    // Expansions (one character, several elements) are out.
    UErrorCode status = U_ZERO_ERROR;
    SetHandle contractions(uset_openEmpty()), expansions(uset_openEmpty());
    ucol_getContractionsAndExpansions(Collator.get(), contractions.get(), expansions.get(), true,
                                      &status);
    if (U_FAILURE(status)) return;
    const int items = uset_getItemCount(contractions.get());
    for (int i = 0; i < items; ++i) {
        UChar32 start = 0, end = 0;
        UChar text[256];
        UErrorCode itemStatus = U_ZERO_ERROR;
        const int32_t length =
            uset_getItem(contractions.get(), i, &start, &end, text, 256, &itemStatus);
        if (U_FAILURE(itemStatus) || length < 2 || text[0] >= 128) continue;
        if (text[1] >= kFirstFast && text[1] <= kLastFast)
            excluded[text[0]] = true;
        else
            NeedsFollower[text[0]] = true;
    }
    std::vector<char16_t> candidates;
    for (char16_t c = kFirstFast; c <= kLastFast; ++c) {
        if (excluded[c] || uset_contains(expansions.get(), c)) continue;
        // An ignorable character adds nothing to a key of its own.
        if (ucol_strcoll(primary.get(), Utf16(QStringView(&c, 1)), 1, nullptr, 0) == UCOL_EQUAL)
            continue;
        candidates.push_back(c);
    }
    const auto compare = [](const UCollator* collator, char16_t a, char16_t b) {
        return ucol_strcoll(collator, Utf16(QStringView(&a, 1)), 1, Utf16(QStringView(&b, 1)), 1);
    };
    std::stable_sort(candidates.begin(), candidates.end(), [&](char16_t a, char16_t b) {
        return compare(Collator.get(), a, b) == UCOL_LESS;
    });
    // Characters equal under the rules share a rank. Two that differ only by an accent-like
    // weight would be ordered by that weight before a later letter decides, which the rules do
    // not do: such characters are left out.
    std::vector<std::vector<char16_t>> groups;
    for (char16_t c : candidates) {
        if (groups.empty() || compare(Collator.get(), groups.back().front(), c) != UCOL_EQUAL)
            groups.push_back({});
        groups.back().push_back(c);
    }
    std::vector<bool> keep(groups.size(), true);
    for (size_t g = 1; g < groups.size(); ++g)
        if (compare(primary.get(), groups[g - 1].front(), groups[g].front()) == UCOL_EQUAL)
            keep[g - 1] = keep[g] = false;
    std::uint8_t rank = 0;
    for (size_t g = 0; g < groups.size(); ++g) {
        if (!keep[g]) continue;
        ++rank;
        for (char16_t c : groups[g])
            Rank[c] = rank;
    }
}

std::shared_ptr<const TextCollation> TextCollation::ForProgramLocale() {
    static std::shared_ptr<const TextCollation> current;
    const QLocale locale;
    if (!current || current->Locale() != locale)
        current = std::make_shared<const TextCollation>(locale);
    return current;
}

TextCollation::TextCollation(const QLocale& Locale) : FLocale(Locale), FRules(new Rules) {
    // ICU names the default rules "root"; a locale without rules of its own gets them too.
    if (UsesDefaultRules(Locale)) {
        FRules->IcuId = "root";
        FRules->Deferred = true;
        FRules->Name = QStringLiteral("root");
        FRules->Rank = kDefaultRanks;
        FRules->NeedsFollower[u'L'] = FRules->NeedsFollower[u'l'] = true;
        return;
    }
    QByteArray icuId = "root";
    char id[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    uloc_forLanguageTag(Locale.bcp47Name().toLatin1().constData(), id, sizeof id, nullptr, &status);
    if (U_SUCCESS(status) && id[0]) icuId = id;
    FRules->IcuId = icuId;
    FRules->Collator = OpenCollator(icuId.constData(), UCOL_SECONDARY);
    if (!FRules->Collator) return;
    status = U_ZERO_ERROR;
    const char* actual = ucol_getLocaleByType(FRules->Collator.get(), ULOC_ACTUAL_LOCALE, &status);
    FRules->Name = QString::fromLatin1(U_SUCCESS(status) && actual && *actual ? actual : "root");
    FRules->BackwardAccents =
        ucol_getAttribute(FRules->Collator.get(), UCOL_FRENCH_COLLATION, &status) == UCOL_ON;
    FRules->BuildRanks(icuId.constData());
}

TextCollation::~TextCollation() = default;

QString TextCollation::RulesName() const {
    return FRules->Get() ? FRules->Name : QStringLiteral("code points");
}

int TextCollation::Compare(QStringView A, QStringView B) const {
    // Without the rules (ICU could not open them) the order is that of the case-folded code
    // points.
    const UCollator* collator = FRules->Get();
    if (!collator)
        return Sign(
            A.toString().toCaseFolded().toUtf8().compare(B.toString().toCaseFolded().toUtf8()));
    return ucol_strcoll(collator, Utf16(A), static_cast<int32_t>(A.size()), Utf16(B),
                        static_cast<int32_t>(B.size()));
}

CollationKeys::CollationKeys(std::shared_ptr<const TextCollation> Collation,
                             std::vector<QString> Texts, qsizetype Skip)
    : FCollation(std::move(Collation)), FTexts(std::move(Texts)), FSkip(Skip) {
    const auto& rank = FCollation->FRules->Rank;
    const auto& needsFollower = FCollation->FRules->NeedsFollower;
    const auto inTable = [&](char16_t c) { return c < 128 && rank[c] != 0; };
    size_t total = 0;
    for (const QString& text : FTexts)
        total += static_cast<size_t>(text.size() - FSkip);
    FRanks.resize(total);
    FEntries.reserve(FTexts.size());
    std::uint8_t* out = FRanks.data();
    for (const QString& text : FTexts) {
        const qsizetype n = text.size() - FSkip;
        const char16_t* chars = reinterpret_cast<const char16_t*>(text.constData()) + FSkip;
        qsizetype i = 0;
        for (; i < n && inTable(chars[i]); ++i) {
            if (needsFollower[chars[i]] && i + 1 < n && !inTable(chars[i + 1])) break;
            out[i] = rank[chars[i]];
        }
        std::uint64_t head = 0;
        for (qsizetype k = 0; k < std::min<qsizetype>(i, 8); ++k)
            head |= std::uint64_t(out[k]) << (56 - 8 * k);
        FEntries.push_back({head, static_cast<std::uint32_t>(out - FRanks.data()),
                            static_cast<std::uint32_t>(i), i == n});
        out += i;
    }
}

int CollationKeys::Compare(size_t A, size_t B) const {
    const Entry& a = FEntries[A];
    const Entry& b = FEntries[B];
    const std::uint32_t common = std::min(a.Length, b.Length);
    // Ranks that differ decide: every character before them is one element of equal weight in
    // both texts, and these two differ in their letters.
    if (a.Head != b.Head) {
        const auto first = static_cast<std::uint32_t>(std::countl_zero(a.Head ^ b.Head) / 8);
        if (first < common) return a.Head < b.Head ? -1 : 1;
    } else if (common > 8) {
        const int r =
            std::memcmp(FRanks.data() + a.Offset + 8, FRanks.data() + b.Offset + 8, common - 8);
        if (r != 0) return Sign(r);
    }
    // Whole texts of the table, equal as far as the shorter goes: the shorter comes first.
    if (a.Whole && b.Whole) return (a.Length > b.Length) - (a.Length < b.Length);
    // The rules decide, from the first character the ranks did not cover.
    const qsizetype from = FSkip + (FCollation->FRules->BackwardAccents ? 0 : common);
    return Sign(FCollation->Compare(QStringView(FTexts[A]).sliced(from),
                                    QStringView(FTexts[B]).sliced(from)));
}
