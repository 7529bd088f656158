/*
 * Checks how printer settings are read from and written to the preference store, and what a
 * settings value says about itself. The store tests start from the fixture's fresh preferences,
 * write raw keys or save a whole config, and read back through ThermalPrinter. The last test
 * builds configs by hand and needs no store.
 */
#include <gtest/gtest.h>

#include "printing_fixture.h"
#include "services/printer_config.h"
#include "services/thermal_printer.h"

namespace {

using PrinterConfigTest = PrefsTest;

TEST_F(PrinterConfigTest, NothingStoredMeansAnUnconfiguredWindowsPrinter)
{
    const PrinterConfig config = ThermalPrinter::instance().config();
    EXPECT_EQ(config.kind, PrinterKind::windows);
    EXPECT_FALSE(config.configured());
    EXPECT_EQ(config.mac, std::nullopt);
    EXPECT_EQ(config.name, std::nullopt);
    EXPECT_EQ(config.ip, std::nullopt);
    EXPECT_EQ(config.port, 9100);
    EXPECT_EQ(config.paperMm, 80);
    EXPECT_EQ(config.copies, 1);
    EXPECT_FALSE(config.drawer);
    EXPECT_FALSE(config.localScripts);
    EXPECT_EQ(config.label(), QStringLiteral("Windows printer"));
}

// Kind ids match exactly, case included: "NET" is not "net". An id that is not recognised, such as
// "usb", reads as Bluetooth, whereas a key that was never stored reads as Windows, as the test
// above shows.
TEST_F(PrinterConfigTest, StoredKindIds)
{
    const std::pair<const char *, PrinterKind> cases[] = {
        {"net", PrinterKind::network}, {"win", PrinterKind::windows}, {"bt", PrinterKind::bluetooth},
        {"usb", PrinterKind::bluetooth}, {"", PrinterKind::bluetooth}, {"NET", PrinterKind::bluetooth},
    };
    for (const auto &[id, kind] : cases) {
        Prefs::instance().setString(QStringLiteral("printer_kind"), QString::fromUtf8(id));
        EXPECT_EQ(ThermalPrinter::instance().config().kind, kind) << id;
    }
}

TEST_F(PrinterConfigTest, AnyPaperWidthBut58ReadsAndSavesAs80)
{
    Prefs &prefs = Prefs::instance();
    prefs.setInt(QStringLiteral("printer_paper"), 72);
    PrinterConfig config = ThermalPrinter::instance().config();
    EXPECT_EQ(config.paperMm, 80);
    // Saving writes the width as it was read, so the stored 72 becomes 80.
    ThermalPrinter::instance().saveConfig(config);
    EXPECT_EQ(prefs.getInt(QStringLiteral("printer_paper")), 80);

    prefs.setInt(QStringLiteral("printer_paper"), 58);
    EXPECT_EQ(ThermalPrinter::instance().config().paperMm, 58);
}

TEST_F(PrinterConfigTest, SavingRoundTripsAndAbsentFieldsKeepStoredValues)
{
    PrinterConfig config;
    config.kind = PrinterKind::network;
    config.ip = QStringLiteral("192.168.1.50");
    config.name = QStringLiteral("Counter");
    config.mac = QStringLiteral("00:11:22:33:44:55");
    config.port = 9101;
    config.paperMm = 58;
    config.copies = 2;
    config.drawer = true;
    config.localScripts = true;
    ThermalPrinter::instance().saveConfig(config);
    // Compares whole configs, so a field lost on the way through the store shows up here if the
    // comparison covers it.
    EXPECT_EQ(ThermalPrinter::instance().config(), config);
    EXPECT_EQ(Prefs::instance().getString(QStringLiteral("printer_kind")), QStringLiteral("net"));

    PrinterConfig changed = config;
    changed.kind = PrinterKind::bluetooth;
    // An empty optional means "leave the stored value alone", not "erase it". The address
    // therefore survives a switch to Bluetooth, and saving a config with ip reset cannot clear it.
    changed.ip.reset();
    changed.name.reset();
    changed.mac.reset();
    ThermalPrinter::instance().saveConfig(changed);
    const PrinterConfig loaded = ThermalPrinter::instance().config();
    EXPECT_EQ(loaded.kind, PrinterKind::bluetooth);
    EXPECT_EQ(loaded.ip, QStringLiteral("192.168.1.50"));
    EXPECT_EQ(loaded.name, QStringLiteral("Counter"));
    EXPECT_EQ(loaded.mac, QStringLiteral("00:11:22:33:44:55"));
}

TEST(PrinterConfigValues, ConfiguredAndLabelByKind)
{
    PrinterConfig config;
    config.kind = PrinterKind::network;
    EXPECT_FALSE(config.configured());
    // The optional now holds a value, but a null string still does not count as an address.
    config.ip = QString();
    EXPECT_FALSE(config.configured());
    config.ip = QStringLiteral("192.168.1.50");
    EXPECT_TRUE(config.configured());
    // The port was never set, so the label shows the default 9100.
    EXPECT_EQ(config.label(), QStringLiteral("192.168.1.50:9100"));

    config.kind = PrinterKind::windows;
    // The address is still set, but a Windows printer is judged by its name alone.
    EXPECT_FALSE(config.configured());
    config.name = QStringLiteral("EPSON TM-T20");
    EXPECT_TRUE(config.configured());
    EXPECT_EQ(config.label(), QStringLiteral("EPSON TM-T20"));

    // Starts afresh, because the name left from the Windows case would affect the Bluetooth label.
    config = PrinterConfig{};
    config.kind = PrinterKind::bluetooth;
    EXPECT_FALSE(config.configured());
    EXPECT_EQ(config.label(), QStringLiteral("Bluetooth printer"));
    config.mac = QStringLiteral("00:11:22:33:44:55");
    EXPECT_TRUE(config.configured());
    EXPECT_EQ(config.label(), QStringLiteral("00:11:22:33:44:55"));
    // The name wins over the MAC address once both are present.
    config.name = QStringLiteral("RPP02N");
    EXPECT_EQ(config.label(), QStringLiteral("RPP02N"));
}

} // namespace
