/*
 * Checks how dates, elapsed times and stored values are turned into words in English, Sinhala and
 * Tamil. A test selects the language on the shared I18n singleton and then calls DateWords or
 * ValueWords; neither takes a language argument, so set() has to come before the call it is meant
 * for. Text for the screen follows that choice, while text for paper stays English.
 */
#include <QDateTime>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "date_words.h"
#include "i18n.h"
#include "prefs.h"
#include "support/temp_dir.h"
#include "value_words.h"

namespace
{

class WordsOnScreen : public TempDirTest
{
protected:
    // I18n stores the chosen language in Prefs, so a temporary file must be open before a test
    // calls set(); otherwise the choice would go to whichever file was opened last.
    void SetUp() override { Prefs::instance().open(pathOf("prefs.json")); }
    // The language lives in a singleton that outlasts the test, so English is put back for the
    // tests that follow.
    void TearDown() override { I18n::instance().set(Lang::en); }
};

// Tuesday 4 March 2025, 14:05.
const QDateTime kMoment(QDate(2025, 3, 4), QTime(14, 5));

} // namespace

TEST_F(WordsOnScreen, DatesUseTheLanguagesNamesAndWesternDigits)
{
    // English shortens MMM to "Mar", but the Sinhala and Tamil rows expect the same full month
    // name for MMM as for MMMM.
    const std::tuple<Lang::Value, const char *, const char *> cases[] = {
        { Lang::en, "dddd, d MMMM", "Tuesday, 4 March" },
        { Lang::en, "d MMM, HH:mm", "4 Mar, 14:05" },
        { Lang::si, "dddd, d MMMM", "අඟහරුවාදා, 4 මාර්තු" },
        { Lang::si, "d MMM yyyy, HH:mm", "4 මාර්තු 2025, 14:05" },
        { Lang::ta, "dddd, d MMMM", "செவ்வாய், 4 மார்ச்" },
        { Lang::ta, "d MMM, HH:mm", "4 மார்ச், 14:05" },
        // Quoted text in a pattern stays as written.
        { Lang::si, "'MMM' d", "MMM 4" },
    };
    for (const auto &[lang, pattern, expected] : cases) {
        I18n::instance().set(lang);
        EXPECT_EQ(DateWords::shown(kMoment, QString::fromUtf8(pattern)), QString::fromUtf8(expected))
            << Lang::code(lang).toStdString() << " " << pattern;
    }
    // Sri Lankan Tamil spellings, from the table.
    I18n::instance().set(Lang::ta);
    EXPECT_EQ(DateWords::shown(QDate(2025, 8, 1), "d MMMM"), "1 ஓகஸ்ட்");
    EXPECT_EQ(DateWords::shown(QDate(2025, 10, 1), "d MMMM"), "1 ஒக்ரோபர்");
}

TEST_F(WordsOnScreen, PaperStaysEnglishInEveryLanguage)
{
    I18n::instance().set(Lang::ta);
    EXPECT_EQ(DateWords::printed(kMoment.date(), "dddd, d MMMM"), "Tuesday, 4 March");
}

TEST_F(WordsOnScreen, AgoInEachLanguage)
{
    // Ages are cut down to whole units, not rounded: 3 h 59 min still reads as 3 hours. Tamil uses
    // a different word for one day than for three, while in Sinhala only the figure changes.
    const std::tuple<qint64, const char *, const char *, const char *> cases[] = {
        { 59, "just now", "මේ දැන්", "இப்போதுதான்" },
        { 5 * 60, "5 min ago", "මිනිත්තු 5කට පෙර", "5 நிமிடங்களுக்கு முன்" },
        { 3 * 3600 + 59 * 60, "3 h ago", "පැය 3කට පෙර", "3 மணிநேரத்துக்கு முன்" },
        { 86400, "1 day ago", "දින 1කට පෙර", "1 நாளுக்கு முன்" },
        { 3 * 86400, "3 days ago", "දින 3කට පෙර", "3 நாட்களுக்கு முன்" },
    };
    for (const auto &[seconds, en, si, ta] : cases) {
        // The present moment is passed in instead of read from the clock, so each age is exact,
        // down to the 59 seconds that still count as just now.
        const QDateTime now = kMoment.addSecs(seconds);
        I18n::instance().set(Lang::en);
        EXPECT_EQ(DateWords::ago(kMoment, now), QString::fromUtf8(en));
        I18n::instance().set(Lang::si);
        EXPECT_EQ(DateWords::ago(kMoment, now), QString::fromUtf8(si));
        I18n::instance().set(Lang::ta);
        EXPECT_EQ(DateWords::ago(kMoment, now), QString::fromUtf8(ta));
    }
}

TEST_F(WordsOnScreen, EveryDayAndMonthNameHasARow)
{
    // The pattern draws nothing but the name, so a Latin letter in the result means that the month
    // has no translation and came out in English.
    for (int month = 1; month <= 12; ++month)
        for (Lang::Value lang : { Lang::si, Lang::ta }) {
            I18n::instance().set(lang);
            EXPECT_FALSE(
                DateWords::shown(QDate(2025, month, 1), "MMMM").contains(QRegularExpression("[A-Za-z]")))
                << month;
        }
    // 2 March 2025 is a Sunday, so day 1 gives Monday the 3rd and day 7 gives Sunday the 9th,
    // which covers the whole week.
    for (int day = 1; day <= 7; ++day)
        for (Lang::Value lang : { Lang::si, Lang::ta }) {
            I18n::instance().set(lang);
            EXPECT_FALSE(
                DateWords::shown(QDate(2025, 3, 2 + day), "dddd").contains(QRegularExpression("[A-Za-z]")))
                << day;
        }
}

TEST_F(WordsOnScreen, StoredValuesAreShownAsWords)
{
    I18n::instance().set(Lang::si);
    EXPECT_EQ(ValueWords::paymentMethod("cash"), "මුදල්");
    EXPECT_EQ(ValueWords::paymentMethod("credit"), "ගිණුමට");
    EXPECT_EQ(ValueWords::role("owner"), "අයිතිකරු");
    I18n::instance().set(Lang::ta);
    EXPECT_EQ(ValueWords::role("cashier"), "காசாளர்");
    EXPECT_EQ(ValueWords::outboxKind("sale"), "விற்பனை");
    EXPECT_EQ(ValueWords::documentKind("invoice"), "விலைப்பட்டியல்");
    I18n::instance().set(Lang::en);
    // The stored code and the English word can differ: "credit" is shown as "Account".
    EXPECT_EQ(ValueWords::paymentMethod("credit"), "Account");
    // A value the till does not know is shown as it came.
    EXPECT_EQ(ValueWords::role("auditor"), "auditor");
}
