/*
 * Checks the translation table and the text lookup built on it. The table tests read the embedded
 * tab-separated file and compare it with what I18n::keys(), lookup() and parseRows() make of it.
 * The fixture tests go through t() or Qt's own translate call, which answer in the language last
 * loaded or set on the shared I18n singleton. That choice is kept in Prefs under "lang", so a
 * preference file has to be open before the language is loaded.
 */
#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QUrl>

#include <gtest/gtest.h>

#include "app_config.h"
#include "i18n.h"
#include "prefs.h"
#include "support/temp_dir.h"

namespace {

class Translations : public TempDirTest {
protected:
    void SetUp() override
    {
        // The order matters: load() reads "lang" from the file opened here. With no such key
        // stored the language is English, which the first check in FillsPlaceholdersInOrder relies
        // on.
        Prefs::instance().open(pathOf("prefs.json"));
        I18n::instance().load();
    }
    // Tests outside this fixture use the same singleton, so the language must not stay switched.
    void TearDown() override { I18n::instance().set(Lang::en); }
};

int placeholders(const QString &s)
{
    return int(s.count(QStringLiteral("{}")));
}

} // namespace

TEST(TranslationTable, HasEveryKeyWithBothLanguagesAndTheSamePlaceholders)
{
    QFile file(QStringLiteral(":/i18n/translations.tsv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray tsv = file.readAll();
    // Each line break in the file is counted as one row, so the last row needs its line break too,
    // and a line that yields no key makes the counts differ.
    const QStringList keys = I18n::keys();
    // No row of the file is dropped, and no key is there twice; the first
    // 409 rows keep their order, later rows are appended.
    ASSERT_EQ(keys.size(), tsv.count('\n'));
    EXPECT_EQ(keys.first(), "Sell");
    EXPECT_EQ(keys.at(408), "Sale");
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
    for (const QString &key : keys) {
        // Names the key in a failure message, which the checks inside the loop would not show by
        // themselves.
        SCOPED_TRACE(key.toStdString());
        for (Lang::Value lang : {Lang::si, Lang::ta}) {
            const QString value = I18n::lookup(key, lang);
            ASSERT_FALSE(value.isEmpty());
            // Arguments are filled in by position, so a translation with fewer marks would drop a
            // figure and one with more would show a bare "{}".
            EXPECT_EQ(placeholders(value), placeholders(key));
            // The tab separates the columns, so one inside a value means that the row was split
            // wrongly.
            EXPECT_FALSE(value.contains('\t'));
        }
    }
}

// A Windows checkout may turn the table's line ends into CRLF.
TEST(TranslationTable, ReadsTheSameRowsFromACrlfCopy)
{
    QFile file(QStringLiteral(":/i18n/translations.tsv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray lf = file.readAll();
    // replace() changes the array in place, so the original is kept apart for the comparison.
    QByteArray crlf = lf;
    crlf.replace("\n", "\r\n");
    const QList<QStringList> rows = I18n::parseRows(crlf);
    EXPECT_EQ(rows, I18n::parseRows(lf));
    // Two empty results would be equal as well, so the number of rows is checked against the
    // loaded table.
    EXPECT_EQ(rows.size(), I18n::keys().size());
    // The last column is the one next to the line end, so a carriage return that was not removed
    // would show up there.
    for (const QStringList &row : rows)
        EXPECT_FALSE(row.last().endsWith('\r')) << row.first().toStdString();
}

TEST(TranslationTable, TheRowsEveryoneKnows)
{
    // The last row shows that a translation may equal its key, so equal text is no sign of a
    // missing entry.
    const std::tuple<const char *, const char *, const char *> rows[] = {
        { "Sell", "විකිණීම", "விற்பனை" },
        { "Sign in", "ඇතුල් වන්න", "உள்நுழை" },
        { "Cashier PIN", "අයකැමි PIN", "காசாளர் PIN" },
        { "{} h {} min", "පැය {} මිනිත්තු {}", "{} மணிநேரம் {} நிமிடம்" },
        { "Held against table {}", "මේසය {} ලෙස රඳවා ඇත", "மேசை {} என நிறுத்தி வைக்கப்பட்டது" },
        { "Send {} reminders?", "මතක් කිරීම් {} ක් යවන්නද?", "{} நினைவூட்டல்களை அனுப்பவா?" },
        { "Google Drive", "Google Drive", "Google Drive" },
    };
    for (const auto &[key, si, ta] : rows) {
        EXPECT_EQ(I18n::lookup(QString::fromUtf8(key), Lang::si), QString::fromUtf8(si)) << key;
        EXPECT_EQ(I18n::lookup(QString::fromUtf8(key), Lang::ta), QString::fromUtf8(ta)) << key;
    }
    EXPECT_EQ(I18n::lookup("ERP · POS · Customers", Lang::ta), "வணிகம் · விற்பனை · வாடிக்கையாளர்கள்");
}

TEST_F(Translations, FillsPlaceholdersInOrder)
{
    EXPECT_EQ(t("{} h {} min", {2, 5}), "2 h 5 min");
    I18n::instance().set(Lang::ta);
    EXPECT_EQ(t("{} h {} min", { 2, 5 }), "2 மணிநேரம் 5 நிமிடம்");
    I18n::instance().set(Lang::si);
    EXPECT_EQ(t("{} h {} min", {2, 5}), "පැය 2 මිනිත්තු 5");
}

TEST_F(Translations, ServerHintTakesTheDefaultHostThroughItsPlaceholder)
{
    // The host is taken from the configured default, so the test holds whatever that address is.
    const QString host = QUrl(AppConfig::defaultServer()).host();
    const QString key = QStringLiteral("{}, or your own server address");
    I18n::instance().set(Lang::si);
    EXPECT_EQ(t(key, { host }), host + " හෝ ඔබේම සර්වර ලිපිනය");
    I18n::instance().set(Lang::ta);
    EXPECT_EQ(t(key, { host }), host + " அல்லது உங்கள் சொந்தச் சேவையக முகவரி");
}

TEST_F(Translations, ExtraArgumentsAreIgnoredAndMissingOnesLeaveTheMark)
{
    EXPECT_EQ(t("Remind {}", {"Nimal", "extra"}), "Remind Nimal");
    // Marks are filled from the left: 3 goes into the first, and the second stays visible because
    // nothing is left for it.
    EXPECT_EQ(t("{} h {} min", {3}), "3 h {} min");
    EXPECT_EQ(t("No placeholder", {1, 2}), "No placeholder");
    EXPECT_EQ(t("{} h {} min", {1.5, "x"}), "1.5 h x min");
}

TEST_F(Translations, AnArgumentHoldingAPlaceholderTakesTheNextArgument)
{
    // Filling "Held as {}" first gives "Held as A{}B"; the search then finds the mark that came in
    // with the argument and puts "C" there. An argument's own text can therefore use up the
    // argument after it.
    EXPECT_EQ(t("Held as {}", {"A{}B", "C"}), "Held as ACB");
}

TEST_F(Translations, UnknownKeysStayEnglishInEveryLanguage)
{
    I18n::instance().set(Lang::si);
    EXPECT_EQ(t("Not in the table"), "Not in the table");
    // The key itself serves as the text when no row is found, and its marks are still filled.
    EXPECT_EQ(t("Not in the table either {}", { 3 }), "Not in the table either 3");
}

TEST_F(Translations, LanguageIsStoredObservedAndRestored)
{
    // The spy is connected while the language is still English, so the one signal it counts comes
    // from the switch to Sinhala.
    QSignalSpy changed(&I18n::instance(), &I18n::currentChanged);
    I18n::instance().set(Lang::si);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(Prefs::instance().getString("lang"), "si");
    EXPECT_EQ(t("Sell"), "විකිණීම");
    I18n::instance().set(Lang::en);
    EXPECT_EQ(t("Sell"), "Sell");

    // Writing to Prefs directly goes round I18n::set(), so load() is called to take the value
    // over.
    Prefs::instance().setString("lang", "ta");
    I18n::instance().load();
    EXPECT_EQ(I18n::lang(), Lang::ta);

    // A code that is not known, like an empty one, gives English instead of an error.
    Prefs::instance().setString("lang", "fr");
    I18n::instance().load();
    EXPECT_EQ(I18n::lang(), Lang::en);
    EXPECT_EQ(I18n::fromCode(QString()), Lang::en);
}

TEST_F(Translations, QsTrIsServedFromTheSameTable)
{
    // The translator belongs to the singleton and is only lent to the application; it is removed
    // at the end so that later tests do not get translated text from Qt.
    QCoreApplication::installTranslator(I18n::instance().translator());
    I18n::instance().set(Lang::ta);
    EXPECT_EQ(QCoreApplication::translate("Main", "Sell"), "விற்பனை");
    EXPECT_EQ(QCoreApplication::translate("Main", "Not in the table"), "Not in the table");
    I18n::instance().set(Lang::en);
    EXPECT_EQ(QCoreApplication::translate("Main", "Sell"), "Sell");
    QCoreApplication::removeTranslator(I18n::instance().translator());
}

// The sentences the review found built from pieces: one key each, with the
// figure where Sinhala and Tamil put it.
TEST_F(Translations, CountsSitInsideTheSentence)
{
    // The argument is passed as finished text, so "Rs. 500.00" keeps its form in both languages
    // while the words around it change places.
    const std::tuple<const char *, const char *, const char *, const char *> rows[] = {
        { "{} items", "3", "අයිතම 3", "3 பொருட்கள்" },
        { "Take {}", "Rs. 500.00", "Rs. 500.00 ලබා ගන්න", "Rs. 500.00 பெறு" },
        { "Remind {}", "3", "3 දෙනෙකුට මතක් කරන්න", "3 பேருக்கு நினைவூட்டு" },
        { "{} waiting to sync", "4", "සමමුහුර්ත වීමට 4ක් රැඳී ඇත", "4 ஒத்திசைக்கக் காத்திருக்கின்றன" },
    };
    for (const auto &[key, arg, si, ta] : rows) {
        I18n::instance().set(Lang::si);
        EXPECT_EQ(t(QString::fromUtf8(key), { QString::fromUtf8(arg) }), QString::fromUtf8(si)) << key;
        I18n::instance().set(Lang::ta);
        EXPECT_EQ(t(QString::fromUtf8(key), { QString::fromUtf8(arg) }), QString::fromUtf8(ta)) << key;
    }
}

TEST(LangNames, NativeAndEnglish)
{
    EXPECT_EQ(Lang::nativeName(Lang::si), "සිංහල");
    EXPECT_EQ(Lang::nativeName(Lang::ta), "தமிழ்");
    EXPECT_EQ(Lang::englishName(Lang::ta), "Tamil");
    EXPECT_EQ(Lang::code(Lang::en), "en");
}
