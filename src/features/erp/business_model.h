#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "screen_work.h"
#include "services/saved_file.h"

// The business tab: today's figures from this till, the shop-wide figures
// from the server, today's takings by hour, and the day-end reports and
// exports. Every failure is told to the user as a sentence.
class BusinessModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // True only until this till's own figures are read (a failure ends it too).
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // True while the shop-wide figures are asked of the server.
    Q_PROPERTY(bool shopLoading READ shopLoading NOTIFY loadingChanged)
    // A sales export is being made (off the window's thread).
    Q_PROPERTY(bool exporting READ exporting NOTIFY exportingChanged)
    Q_PROPERTY(QString dayText READ dayText NOTIFY changed)
    Q_PROPERTY(QString signedInText READ signedInText NOTIFY changed)
    // Each tile: label, value, icon.
    Q_PROPERTY(QVariantList localTiles READ localTiles NOTIFY changed)
    Q_PROPERTY(bool hasShopFigures READ hasShopFigures NOTIFY changed)
    Q_PROPERTY(QVariantList shopTiles READ shopTiles NOTIFY changed)
    // Why the shop-wide figures are missing.
    Q_PROPERTY(QString shopMessage READ shopMessage NOTIFY changed)
    // Today's takings in each hour, 0 to 23, in cents; and a sentence saying what they show.
    Q_PROPERTY(QVariantList hourly READ hourly NOTIFY changed)
    Q_PROPERTY(double hourlyMax READ hourlyMax NOTIFY changed)
    Q_PROPERTY(QString hourlySummary READ hourlySummary NOTIFY changed)
    // "{} print jobs did not print today", empty when every job of today reached its printer.
    Q_PROPERTY(QString unprintedText READ unprintedText NOTIFY changed)

public:
    explicit BusinessModel(QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    bool shopLoading() const { return m_shopLoading; }
    QString dayText() const;
    QString signedInText() const;
    QVariantList localTiles() const;
    bool hasShopFigures() const { return m_hasShopFigures; }
    QVariantList shopTiles() const;
    QString shopMessage() const;
    QVariantList hourly() const;
    double hourlyMax() const;
    QString hourlySummary() const;
    QString unprintedText() const;

    Q_INVOKABLE void load();
    Q_INVOKABLE void dayEndPdf();
    Q_INVOKABLE void dayEndPrint();
    Q_INVOKABLE void salesExcel();
    Q_INVOKABLE void salesCsv();
    Q_INVOKABLE void stockCsv();

    bool exporting() const { return m_exporting.busy(); }

signals:
    void loadingChanged();
    void changed();
    void exportingChanged();

private:
    // From local midnight of the clock's day to 24 hours later.
    static QPair<QDateTime, QDateTime> _todayRange();
    // "Monday, 14 December", in English whatever the language.
    static QString _day();
    // The note under the day-end ticket: five labelled lines, and a sixth
    // with the print jobs of the day that did not print, when there are any.
    static QString _dayEndNote(
        const std::map<QString, int64_t> &totals, const QString &cashier, int64_t notPrinted = 0);
    // Print jobs of today that did not print, from the print journal (0 when it cannot be read).
    static int64_t _notPrintedToday();
    [[nodiscard]] QCoro::Task<> _load();
    void _readLocal();
    [[nodiscard]] QCoro::Task<> _dayEndPrint();
    // Saves with `save` and offers to share what it saved; a failure is said.
    // Today's sales as a spreadsheet or CSV, made off the window's thread.
    enum class Export { SalesExcel, SalesCsv, StockCsv, DayEndPdf };
    [[nodiscard]] QCoro::Task<> _exportFile(Export kind);
    [[nodiscard]] static QCoro::Task<SavedFile> _dayEndFile();

    bool m_loading = true;
    ScreenWork m_exporting { this, &BusinessModel::exportingChanged };
    ScreenWork m_loadingWork { this };
    ScreenWork m_printing { this };
    bool m_shopLoading = false;
    int64_t m_count = 0;
    int64_t m_total = 0;
    int64_t m_cash = 0;
    int64_t m_other = 0;
    int64_t m_notPrinted = 0;
    std::array<int64_t, 24> m_hourly {};
    bool m_hasShopFigures = false;
    QString m_shopCount;
    int64_t m_shopSales = 0;
    int64_t m_shopProfit = 0;
    int64_t m_shopCredit = 0;
    QString m_lastError;
};
