/*
 * Renders a table report as the bytes of an A4 PDF with as many pages as it needs. The
 * ReportLayout constructor does the measuring and the page breaking: it fixes the header and
 * footer bands, sizes the columns, measures the rows and the summary, and gives them their pages
 * and top positions. draw() then paints at those stored positions without deciding anything anew.
 * The constructor's steps build on each other's results, so their order matters, and the report
 * must outlive the layout, which points into its rows.
 */
#include "report_pdf.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>

#include "i18n.h"
#include "pdf_style.h"
#include "pdf_text.h"
#include "user_error.h"

namespace {

using PdfStyle::pt;

constexpr double kMargin = pt(28);
// Padding on one side of a cell: a cell is wider than its text by 2 * kPadX and higher by 2 *
// kPadY.
constexpr double kPadX = pt(4);
constexpr double kPadY = pt(2.5);
constexpr double kCellPoints = 9;
constexpr double kHeaderGap = pt(10);
constexpr double kFooterGap = pt(6);
constexpr double kSummaryGap = pt(14);
constexpr double kSummaryWidth = pt(240);
constexpr double kSummaryRowGap = pt(3);
constexpr double kSummaryLabelGap = pt(8);
constexpr double kRuleWidth = pt(0.5);

// Widths that fit `available`: every column gets its natural width when all
// fit (the rest is shared out in proportion); otherwise narrow columns keep
// theirs and the wide ones share what is left equally.
std::vector<double> columnWidths(const std::vector<double> &natural, double available)
{
    const size_t n = natural.size();
    std::vector<double> widths(n, 0);
    if (n == 0)
        return widths;
    const double total = std::accumulate(natural.begin(), natural.end(), 0.0);
    if (total <= available) {
        // Natural widths of 100 and 300 in 800 become 200 and 600. When the widths are all zero
        // the space is split equally, which avoids dividing by zero.
        for (size_t i = 0; i < n; ++i)
            widths[i] = total > 0 ? natural[i] * available / total : available / double(n);
        return widths;
    }
    std::vector<bool> settled(n, false);
    double left = available;
    size_t open = n;
    // Settling a narrow column raises the share of the others, so passes repeat until one settles
    // nothing. Take 300 available for widths 50, 110 and 400. The share is 100 and 50 settles;
    // then 250 / 2 = 125 and 110 settles; then 140 is left for the last column, which does not fit
    // and gets 140.
    for (bool changed = true; changed && open > 0;) {
        changed = false;
        const double share = left / double(open);
        for (size_t i = 0; i < n; ++i) {
            if (!settled[i] && natural[i] <= share) {
                widths[i] = natural[i];
                settled[i] = true;
                left -= natural[i];
                --open;
                changed = true;
            }
        }
    }
    // open counts the unsettled columns, so it is at least 1 whenever the division runs.
    for (size_t i = 0; i < n; ++i)
        if (!settled[i])
            widths[i] = left / double(open);
    return widths;
}

// One row of the table, measured: single-line cells are drawn at a
// baseline, longer ones keep their wrapped layout.
struct MeasuredRow {
    // Points at the report's own list instead of copying it, so the report's headers and rows must
    // not change while the layout is in use.
    const QStringList *texts = nullptr;
    // In a filled vector a null entry marks a cell that is not wrapped, although another cell of
    // the row is.
    std::vector<std::unique_ptr<PdfText>> wrapped; // empty, or one per column
    double height = 0;
};

// Where a row stands on its page, settled by _paginate() and used as it is by _drawRow(). A row
// that is not negative is an index into m_rows.
struct Placed {
    int row; // -1 for the header row
    double top;
};

struct Page {
    std::vector<Placed> rows;
    // Negative means that the summary is not on this page. A real position is never above
    // m_bodyTop, so testing the sign is enough.
    double summaryTop = -1;
};

class ReportLayout {
public:
    ReportLayout(const ReportPdf &report, QPdfWriter &writer)
        : m_report(report), m_device(&writer), m_width(writer.width()), m_height(writer.height()),
          m_cellFont(PdfStyle::font(kCellPoints)), m_headFont(PdfStyle::font(kCellPoints, true)),
          m_cellMetrics(m_cellFont, m_device), m_headMetrics(m_headFont, m_device)
    {
        const double content = m_width - 2 * kMargin;
        m_shopName = std::make_unique<PdfText>(report.shopName, PdfStyle::font(14, true), content, Qt::AlignLeft, m_device);
        m_title = std::make_unique<PdfText>(report.title, PdfStyle::font(18), content, Qt::AlignLeft, m_device);
        m_subtitle = std::make_unique<PdfText>(report.subtitle, PdfStyle::font(10), content, Qt::AlignLeft, m_device);
        // _drawHeader() stacks the same three heights from kMargin. A change to the spacing there
        // must be made here too, or the table will not start below the header.
        m_bodyTop = kMargin + m_shopName->height() + m_title->height() + m_subtitle->height() + kHeaderGap;
        const QFontMetricsF footer(PdfStyle::font(9), m_device);
        // The bottom is worked out upwards from the page edge: margin, footer line, gap, and then
        // the lowest point the table may reach.
        m_footerTop = m_height - kMargin - footer.height();
        m_bodyBottom = m_footerTop - kFooterGap;

        _measureTable(content);
        _measureSummary();
        // Comes last because it needs the row heights, the summary height and both limits of the
        // body.
        _paginate();
    }

    void draw(QPainter &painter, QPdfWriter &writer) const
    {
        for (size_t p = 0; p < m_pages.size(); ++p) {
            // The writer already has its first page once painting begins, so a page is added only
            // from the second entry on.
            if (p > 0 && !writer.newPage())
                throw UserError(t(QStringLiteral("Could not add a page to the PDF.")));
            _drawHeader(painter);
            _drawFooter(painter, int(p) + 1, int(m_pages.size()));
            for (const Placed &placed : m_pages[p].rows)
                _drawRow(painter, placed);
            if (m_pages[p].summaryTop >= 0)
                _drawSummary(painter, m_pages[p].summaryTop);
        }
    }

private:
    void _measureTable(double content)
    {
        const qsizetype columns = m_report.headers.size();
        // Without headers there are no columns and the rows are not measured either; the empty
        // m_columns then tells _paginate() to leave the table out.
        if (columns == 0)
            return;
        std::vector<double> natural(size_t(columns), 0);
        // The headers decide the number of columns: cells beyond it are ignored, and a short row
        // widens only the columns it has. Padding is included, so the results are widths of whole
        // cells.
        auto widen = [&](const QStringList &texts, const QFontMetricsF &metrics) {
            for (qsizetype c = 0; c < columns && c < texts.size(); ++c)
                natural[size_t(c)] = std::max(natural[size_t(c)], metrics.horizontalAdvance(texts.at(c)) + 2 * kPadX);
        };
        widen(m_report.headers, m_headMetrics);
        for (const QStringList &row : m_report.rows)
            widen(row, m_cellMetrics);
        m_columns = columnWidths(natural, content);

        // Rows can be measured only now, because whether a cell wraps depends on the final column
        // widths.
        m_head = _measureRow(m_report.headers, m_headFont, m_headMetrics);
        m_rows.reserve(size_t(m_report.rows.size()));
        for (const QStringList &row : m_report.rows)
            m_rows.push_back(_measureRow(row, m_cellFont, m_cellMetrics));
    }

    MeasuredRow _measureRow(const QStringList &texts, const QFont &font, const QFontMetricsF &metrics) const
    {
        MeasuredRow row;
        row.texts = &texts;
        // Starting from one line of text gives a row with no cells, or only empty ones, a normal
        // height.
        double tallest = metrics.height();
        for (size_t c = 0; c < m_columns.size() && qsizetype(c) < texts.size(); ++c) {
            const QString &text = texts.at(qsizetype(c));
            const double inner = m_columns[c] - 2 * kPadX;
            // A text with a line break is wrapped even if it is narrow, because drawing at a
            // baseline puts out a single line.
            if (!text.contains(u'\n') && metrics.horizontalAdvance(text) <= inner)
                continue;
            // The vector is made at the first cell that needs it, so a row of single-line cells
            // holds no layouts.
            if (row.wrapped.empty())
                row.wrapped.resize(m_columns.size());
            row.wrapped[c] = std::make_unique<PdfText>(text, font, inner, Qt::AlignLeft, m_device);
            tallest = std::max(tallest, row.wrapped[c]->height());
        }
        row.height = tallest + 2 * kPadY;
        return row;
    }

    void _measureSummary()
    {
        const QFont label = PdfStyle::font(10, true);
        const QFont value = PdfStyle::font(10);
        for (const auto &[l, v] : m_report.summary) {
            auto valueText = std::make_unique<PdfText>(v, value, kSummaryWidth, Qt::AlignRight, m_device);
            // The label gets what the value leaves, but at least half the block. Beside a value 60
            // pt wide it has 240 - 60 - 8 = 172 pt.
            const double labelWidth = std::max(kSummaryWidth / 2, kSummaryWidth - valueText->naturalWidth() - kSummaryLabelGap);
            auto labelText = std::make_unique<PdfText>(l, label, labelWidth, Qt::AlignLeft, m_device);
            // Must add up the same steps as _drawSummary(), or the block may run past the space
            // reserved for it.
            m_summaryHeight += std::max(labelText->height(), valueText->height()) + kSummaryRowGap;
            m_summary.push_back({std::move(labelText), std::move(valueText)});
        }
    }

    void _paginate()
    {
        m_pages.emplace_back();
        double y = m_bodyTop;
        const bool table = !m_columns.empty();
        if (table) {
            m_pages.back().rows.push_back({-1, y});
            y += m_head.height;
        }
        // With a body from 100 to 700, a header of 20 and rows of 25, the rows start at 120. After
        // 23 of them y is 695, and as 720 would pass 700 the next row opens a new page.
        for (size_t r = 0; r < m_rows.size(); ++r) {
            const double h = m_rows[r].height;
            // A page always takes at least one row, however tall.
            if (y + h > m_bodyBottom && m_pages.back().rows.size() > 1) {
                // The header row is itself an entry, which is why the test asks for more than one:
                // a page holding only its header accepts the row even if it is too tall, instead
                // of opening page after page.
                m_pages.emplace_back();
                y = m_bodyTop;
                m_pages.back().rows.push_back({-1, y});
                y += m_head.height;
            }
            m_pages.back().rows.push_back({int(r), y});
            y += h;
        }
        if (m_summary.empty())
            return;
        // The summary is moved as a whole, never split by a page break. The second test keeps it
        // on the current page when nothing stands above it, so that no empty page is left before
        // it.
        if (y + kSummaryGap + m_summaryHeight > m_bodyBottom && y > m_bodyTop) {
            m_pages.emplace_back();
            m_pages.back().summaryTop = m_bodyTop;
        } else {
            m_pages.back().summaryTop = y + kSummaryGap;
        }
    }

    void _drawHeader(QPainter &painter) const
    {
        double y = kMargin;
        painter.setPen(Qt::black);
        m_shopName->draw(painter, QPointF(kMargin, y));
        y += m_shopName->height();
        m_title->draw(painter, QPointF(kMargin, y));
        y += m_title->height();
        painter.setPen(QColor(0x61, 0x61, 0x61));
        m_subtitle->draw(painter, QPointF(kMargin, y));
        painter.setPen(Qt::black);
    }

    void _drawFooter(QPainter &painter, int page, int pages) const
    {
        painter.setFont(PdfStyle::font(9));
        painter.setPen(Qt::black);
        // The total is known while the first page is being drawn because page breaking was
        // finished in the constructor.
        const QString text = QStringLiteral("%1 / %2").arg(page).arg(pages);
        const QFontMetricsF metrics(painter.font(), m_device);
        // drawText() takes the baseline, so the ascent is added to the top of the footer.
        // Subtracting the text's width sets it against the right margin.
        painter.drawText(QPointF(m_width - kMargin - metrics.horizontalAdvance(text), m_footerTop + metrics.ascent()), text);
    }

    void _drawRow(QPainter &painter, const Placed &placed) const
    {
        const bool head = placed.row < 0;
        const MeasuredRow &row = head ? m_head : m_rows[size_t(placed.row)];
        // Metrics and font are chosen by the same test; the ascent must belong to the font being
        // drawn, or the text would sit off its line.
        const QFontMetricsF &metrics = head ? m_headMetrics : m_cellMetrics;
        painter.setFont(head ? m_headFont : m_cellFont);
        painter.setPen(Qt::black);

        double x = kMargin;
        for (size_t c = 0; c < m_columns.size(); ++c) {
            // A cell is drawn from its wrapped layout or as a single line. If the row is too short
            // to have it, it stays blank, but x still moves on and the borders are drawn.
            if (!row.wrapped.empty() && row.wrapped[c])
                row.wrapped[c]->draw(painter, QPointF(x + kPadX, placed.top + kPadY));
            else if (qsizetype(c) < row.texts->size())
                painter.drawText(QPointF(x + kPadX, placed.top + kPadY + metrics.ascent()), row.texts->at(qsizetype(c)));
            x += m_columns[c];
        }

        // A row draws its complete box. The next row on the page starts exactly at this bottom, so
        // the two lines fall on each other and look like one.
        painter.setPen(QPen(Qt::black, kRuleWidth));
        const double right = x;
        const double bottom = placed.top + row.height;
        painter.drawLine(QLineF(kMargin, placed.top, right, placed.top));
        painter.drawLine(QLineF(kMargin, bottom, right, bottom));
        double edge = kMargin;
        painter.drawLine(QLineF(edge, placed.top, edge, bottom));
        for (double w : m_columns) {
            edge += w;
            painter.drawLine(QLineF(edge, placed.top, edge, bottom));
        }
    }

    void _drawSummary(QPainter &painter, double top) const
    {
        const double left = m_width - kMargin - kSummaryWidth;
        double y = top;
        painter.setPen(Qt::black);
        for (const auto &[label, value] : m_summary) {
            label->draw(painter, QPointF(left, y));
            // Label and value share the same left edge: the value was laid out right-aligned over
            // the full block width, so it ends at the right margin.
            value->draw(painter, QPointF(left, y));
            y += std::max(label->height(), value->height()) + kSummaryRowGap;
        }
    }

    const ReportPdf &m_report;
    QPaintDevice *m_device;
    double m_width;
    double m_height;
    // Declaration order counts here: the metrics are initialised from the fonts and m_device, so
    // they must stay below them.
    QFont m_cellFont;
    QFont m_headFont;
    QFontMetricsF m_cellMetrics;
    QFontMetricsF m_headMetrics;

    std::unique_ptr<PdfText> m_shopName, m_title, m_subtitle;
    double m_bodyTop = 0;
    double m_bodyBottom = 0;
    double m_footerTop = 0;

    std::vector<double> m_columns;
    MeasuredRow m_head;
    std::vector<MeasuredRow> m_rows;
    std::vector<std::pair<std::unique_ptr<PdfText>, std::unique_ptr<PdfText>>> m_summary;
    double m_summaryHeight = 0;
    std::vector<Page> m_pages;
};

} // namespace

QByteArray ReportPdf::render() const
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    PdfStyle::prepare(writer, title);
    if (!writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF())))
        throw UserError(t(QStringLiteral("Could not set up the pages of the PDF.")));

    // The constructor reads the writer's width and height, so the A4 page has to be set before
    // this.
    const ReportLayout layout(*this, writer);
    QPainter painter;
    if (!painter.begin(&writer))
        throw UserError(t(QStringLiteral("Could not start writing the PDF.")));
    layout.draw(painter, writer);
    // end() finishes the document and therefore has to run before the buffer is looked at.
    if (!painter.end() || buffer.data().isEmpty())
        throw UserError(t(QStringLiteral("Could not finish writing the PDF.")));
    return buffer.data();
}
