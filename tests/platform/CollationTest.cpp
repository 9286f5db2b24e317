#include "platform/app/Collation.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

int Sign(int v) {
    return (v > 0) - (v < 0);
}

// Restores the program's locale when a test changed it.
class DefaultLocale {
public:
    explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(FOld); }

private:
    QLocale FOld;
};

// The C locale of services and build machines has no collation: the default rules stand in, as
// for any language without rules of its own.
TEST(Collation, TheCLocaleSortsByTheDefaultRules) {
    const TextCollation collation{QLocale::c()};
    EXPECT_EQ(collation.RulesName(), u"root");
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    const Case cases[] = {
        {"éclair", "zebra", -1},  {"Éclair", "zebra", -1},
        {"Ångström", "Bach", -1}, {"eclair", "Eclair", 0},
        {"ZEBRA", "zebra", 0},    {"eclair", "éclair", -1},
        {"éclair", "ecrin", -1},  {"Zoë", "Zoe", 1},
        {"Zoë", "Zof", -1},       {"a b", "ab", -1},
        {"9 Crimes", "A-ha", -1}, {"Björk", "Bjork", 1},
        {"Björk", "Bjorl", -1},   {"", "a", -1},
        {"straße", "strasse", 1}, {"Motörhead", "Muse", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Sign(collation.Compare(QString::fromUtf8(c.a), QString::fromUtf8(c.b))), c.order)
            << c.a << " against " << c.b;

    DefaultLocale c(QLocale::c());
    EXPECT_EQ(TextCollation::ForProgramLocale()->RulesName(), u"root");
}

TEST(Collation, TheProgramLocaleIsFollowed) {
    {
        DefaultLocale swedish(QLocale(QLocale::Swedish, QLocale::Sweden));
        const auto collation = TextCollation::ForProgramLocale();
        EXPECT_EQ(collation->RulesName(), u"sv");
        // Swedish puts "ö" after "z"; the default rules put it beside "o".
        EXPECT_GT(collation->Compare(u"öl", u"zebra"), 0);
        EXPECT_EQ(TextCollation::ForProgramLocale(), collation) << "made once per locale";
    }
    EXPECT_LT(TextCollation(QLocale::c()).Compare(u"öl", u"zebra"), 0);
}

// Random texts that share beginnings and mix what the cheap keys handle with what they leave to
// the rules: accented letters, combining marks, "l·" (a contraction of the default rules), the
// contractions of Czech ("ch") and Danish ("aa"), capitals, punctuation, digits, and a little
// Japanese.
std::vector<QString> MixedTexts(int count) {
    QRandomGenerator random(38);
    const QStringList beginnings{QString(),
                                 QStringLiteral("The "),
                                 QStringLiteral("01 - "),
                                 QStringLiteral("Ab"),
                                 QStringLiteral("ab"),
                                 QStringLiteral("Zoe"),
                                 QStringLiteral("al"),
                                 QStringLiteral("ch")};
    const QStringList pieces{
        QStringLiteral("a"),       QStringLiteral("A"),      QStringLiteral("b"),
        QStringLiteral("c"),       QStringLiteral("h"),      QStringLiteral("ch"),
        QStringLiteral("aa"),      QStringLiteral("l"),      QStringLiteral("L"),
        QStringLiteral("l\u00B7"), QStringLiteral("e"),      QStringLiteral("\u00E9"),
        QStringLiteral("e\u0301"), QStringLiteral("\u00C9"), QStringLiteral("\u0301"),
        QStringLiteral("o"),       QStringLiteral("\u00F6"), QStringLiteral("\u00F8"),
        QStringLiteral("z"),       QStringLiteral(" "),      QStringLiteral("-"),
        QStringLiteral("."),       QStringLiteral("/"),      QStringLiteral("_"),
        QStringLiteral("1"),       QStringLiteral("9"),      QStringLiteral("\u00DF"),
        QStringLiteral("\u3042"),  QStringLiteral("\u30FC"), QStringLiteral("y"),
        QStringLiteral("i"),       QStringLiteral("w"),      QStringLiteral("v")};
    std::vector<QString> texts;
    for (int i = 0; i < count; ++i) {
        QString text = beginnings[random.bounded(int(beginnings.size()))];
        for (int n = random.bounded(0, 7); n > 0; --n)
            text += pieces[random.bounded(int(pieces.size()))];
        texts.push_back(text);
    }
    return texts;
}

TEST(Collation, KeysOrderAsTheRulesDoUnderEveryLocale) {
    const QLocale locales[] = {QLocale::c(),
                               QLocale(QLocale::English, QLocale::UnitedStates),
                               QLocale(QLocale::Swedish, QLocale::Sweden),
                               QLocale(QLocale::Czech, QLocale::CzechRepublic),
                               QLocale(QLocale::Danish, QLocale::Denmark),
                               QLocale(QLocale::Spanish, QLocale::Spain),
                               QLocale(QLocale::French, QLocale::Canada),
                               QLocale(QLocale::Welsh, QLocale::UnitedKingdom),
                               QLocale(QLocale::Japanese, QLocale::Japan)};
    const std::vector<QString> texts = MixedTexts(300);
    const QString folder = QStringLiteral("/home/j\u00FCrgen/Music/");
    std::vector<QString> paths;
    for (const QString& text : texts)
        paths.push_back(folder + text);
    for (const QLocale& locale : locales) {
        const auto collation = std::make_shared<const TextCollation>(locale);
        SCOPED_TRACE(collation->RulesName().toStdString());
        const CollationKeys keys(collation, texts);
        const CollationKeys pathKeys(collation, paths, folder.size());
        int wrong = 0;
        for (size_t a = 0; a < texts.size(); ++a) {
            for (size_t b = 0; b < texts.size(); ++b) {
                const int want = Sign(collation->Compare(texts[a], texts[b]));
                if (Sign(keys.Compare(a, b)) != want && ++wrong < 5)
                    ADD_FAILURE() << texts[a].toStdString() << " against " << texts[b].toStdString()
                                  << ": the rules say " << want;
                if (Sign(pathKeys.Compare(a, b)) != Sign(collation->Compare(paths[a], paths[b])) &&
                    ++wrong < 5)
                    ADD_FAILURE() << "in a folder: " << texts[a].toStdString() << " against "
                                  << texts[b].toStdString();
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// The default rules' ranks of the printable ASCII characters are known ahead (a list of plain
// names then sorts without opening ICU's rules): every one- and two-character text of them must
// still sort as the rules do.
TEST(Collation, PlainNamesSortAsTheDefaultRulesDoWithoutReadingThemFirst) {
    std::vector<QString> texts;
    for (char16_t a = 0x20; a <= 0x7E; ++a) {
        texts.push_back(QString(QChar(a)));
        for (char16_t b = 0x20; b <= 0x7E; ++b)
            texts.push_back(QString(QChar(a)) + QChar(b));
    }
    for (const QLocale& locale :
         {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedKingdom)}) {
        const auto collation = std::make_shared<const TextCollation>(locale);
        const CollationKeys keys(collation, texts);
        int wrong = 0;
        // Each text against its neighbours in a stride that reaches every pair of first letters.
        for (size_t a = 0; a < texts.size(); ++a) {
            for (size_t b = a % 7; b < texts.size(); b += 37) {
                const int want = Sign(collation->Compare(texts[a], texts[b]));
                if (Sign(keys.Compare(a, b)) != want && ++wrong < 5)
                    ADD_FAILURE() << "\"" << texts[a].toStdString() << "\" against \""
                                  << texts[b].toStdString() << "\": the rules say " << want;
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(collation->RulesName(), u"root");
    }
}

} // namespace
