// The Windows spooler code, run against a recording stand-in of winspool:
// the order of the calls, the job's fields and that every handle is released.

#include <gtest/gtest.h>

#include "fake_winspool.h"
#include "windows_spooler_win.h"

namespace {

using Calls = std::vector<std::string>;

// The fake is one shared object, so switches and recorded calls would carry over from test to
// test; SetUp resets it before each one.
class WindowsSpoolerTest : public ::testing::Test {
protected:
    void SetUp() override { FakeSpooler::get().reset(); }
    FakeSpooler &fake = FakeSpooler::get();
    // Holds a zero, a 0xff and a newline, so code that treated the data as text and stopped at the
    // zero or converted a byte would fail the comparison with what was written.
    const std::vector<unsigned char> bytes{0x1b, '@', 'h', 'i', 0x00, 0xff, 0x0a};
};

TEST_F(WindowsSpoolerTest, SendsOneRawJobAndReleasesEverything)
{
    EXPECT_EQ(WindowsSpooler::send(L"Till 1", bytes), L"");
    EXPECT_EQ(fake.calls, (Calls{"OpenPrinterW", "StartDocPrinterW", "StartPagePrinter", "WritePrinter",
                                 "EndPagePrinter", "EndDocPrinter", "ClosePrinter"}));
    EXPECT_EQ(fake.openedName, L"Till 1");
    EXPECT_FALSE(fake.openedWithDefaults);
    EXPECT_EQ(fake.docLevel, 1u);
    EXPECT_EQ(fake.docName, L"Ilvara receipt");
    EXPECT_EQ(fake.dataType, L"RAW");
    EXPECT_FALSE(fake.docHasOutputFile);
    EXPECT_EQ(fake.written, bytes);
}

TEST_F(WindowsSpoolerTest, APrinterThatCannotBeOpenedIsNotTouchedFurther)
{
    fake.openSucceeds = false;
    EXPECT_EQ(WindowsSpooler::send(L"Till 1", bytes),
              L"Windows cannot find the printer \"Till 1\". Is it switched on and plugged in?");
    // The whole list is compared, so a ClosePrinter on a handle that was never opened would fail
    // here too.
    EXPECT_EQ(fake.calls, (Calls{"OpenPrinterW"}));
}

TEST_F(WindowsSpoolerTest, AJobThatWillNotStartClosesThePrinter)
{
    fake.startDocSucceeds = false;
    EXPECT_EQ(WindowsSpooler::send(L"Till 1", bytes), L"The printer \"Till 1\" would not start the job.");
    EXPECT_EQ(fake.calls, (Calls{"OpenPrinterW", "StartDocPrinterW", "ClosePrinter"}));
}

TEST_F(WindowsSpoolerTest, AShortOrFailedWriteEndsPageAndDocumentAndClosesThePrinter)
{
    for (const bool shortWrite : {true, false}) {
        SCOPED_TRACE(shortWrite ? "short write" : "failed write");
        // SetUp runs once per test, not once per pass. Without this reset the second pass would
        // keep writeShortBy and add its calls to those of the first.
        fake.reset();
        if (shortWrite)
            fake.writeShortBy = 2;
        else
            fake.writeSucceeds = false;
        EXPECT_EQ(WindowsSpooler::send(L"Till 1", bytes), L"The printer \"Till 1\" refused the job.");
        EXPECT_EQ(fake.calls, (Calls{"OpenPrinterW", "StartDocPrinterW", "StartPagePrinter", "WritePrinter",
                                     "EndPagePrinter", "EndDocPrinter", "ClosePrinter"}));
    }
}

TEST_F(WindowsSpoolerTest, InstalledListsLocalAndConnectedPrintersInOrder)
{
    EXPECT_TRUE(WindowsSpooler::installed().empty());
    // With no printers one call is enough: there is no data to fetch with a second.
    EXPECT_EQ(fake.calls, (Calls{"EnumPrintersW"}));

    fake.reset();
    fake.printers = {L"EPSON TM-T20", L"\\\\server\\Kitchen", L"Microsoft Print to PDF"};
    EXPECT_EQ(WindowsSpooler::installed(), fake.printers);
    // The flags are PRINTER_ENUM_LOCAL (2) plus PRINTER_ENUM_CONNECTIONS (4), which makes 6.
    EXPECT_EQ(fake.enumFlags, 6u);
    EXPECT_EQ(fake.enumLevel, 4u);

    // There is no reset here, so the three printers are still set and the empty list can come only
    // from the failing second call.
    fake.enumSecondCallFails = true;
    EXPECT_TRUE(WindowsSpooler::installed().empty());
}

TEST_F(WindowsSpoolerTest, DefaultPrinterIsAbsentWithoutOne)
{
    EXPECT_EQ(WindowsSpooler::defaultPrinter(), std::nullopt);

    fake.defaultPrinter = L"EPSON TM-T20";
    EXPECT_EQ(WindowsSpooler::defaultPrinter(), std::optional<std::wstring>(L"EPSON TM-T20"));

    // The default printer is still set; a failure while fetching its name must read as no default,
    // not as an empty name.
    fake.defaultSecondCallFails = true;
    EXPECT_EQ(WindowsSpooler::defaultPrinter(), std::nullopt);
}

} // namespace
