/*
 * Pins the exact wording of file size labels and of dates with times.
 */
#include <QLocale>

#include <gtest/gtest.h>

#include "date_words.h"
#include "value_words.h"

TEST(FilesScreen, SizeLabelsChangeUnitAtTheirBoundaries)
{
    // Kilobytes are rounded to whole numbers: 1535 / 1024 is 1.499 and gives 1, while 1536 / 1024
    // is 1.5 and gives 2.
    const std::pair<int64_t, const char *> cases[] = {
        { 0, "0 B" },
        { 1023, "1023 B" },
        { 1024, "1 KB" },
        { 1535, "1 KB" },
        { 1536, "2 KB" },
        { 1048575, "1024 KB" },
        { 1048576, "1.0 MB" },
        { 5767168, "5.5 MB" },
        { 1073741824, "1024.0 MB" },
    };
    for (const auto &[bytes, label] : cases)
        EXPECT_EQ(ValueWords::sizeLabel(bytes), QString::fromLatin1(label)) << bytes;
}

TEST(FilesScreen, TimesUseEnglishMonthNamesWhateverTheLocale)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Sinhala, QLocale::SriLanka));
    const QString text = DateWords::dateAndTime(QDateTime(QDate(2026, 3, 3), QTime(14, 5)));
    // The default locale is shared by the whole process, so it is put back before the check.
    QLocale::setDefault(before);
    EXPECT_EQ(text, "3 Mar 2026, 14:05");
}
