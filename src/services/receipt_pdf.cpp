/*
 * Turns a receipt into the bytes of a one-page PDF whose height fits its content. The
 * ReceiptLayout constructor measures the parts of the receipt against the writer and stores them
 * as blocks, each with a height and a drawing function. render() then sets the page to the summed
 * height and replays the blocks from top to bottom. The writer is both the device the text is
 * measured on and the one it is drawn on, so the page width has to be set before the layout is
 * built.
 */
#include "receipt_pdf.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

#include "i18n.h"
#include "pdf_barcode.h"
#include "pdf_style.h"
#include "pdf_text.h"
#include "receipt.h"
#include "user_error.h"

namespace {

using PdfStyle::pt;

constexpr double kPageWidthMm = 80;
constexpr double kMarginPt = 11.34; // 4 mm
// Lengths are turned from points into the writer's units here, so the layout adds and compares
// them without further conversion.
constexpr double kMargin = pt(kMarginPt);
constexpr double kBarcodeWidth = pt(170.08); // 60 mm
constexpr double kBarcodeHeight = pt(39.69); // 14 mm, bars and their text
constexpr double kBarcodeTextGap = pt(1);
constexpr double kPairGap = pt(6);

// The receipt as a column of blocks, each with its height and a way to draw
// itself at a given top; measured against the PDF writer's metrics.
class ReceiptLayout {
public:
    // Only measures and queues blocks; nothing is painted yet. The order of the calls in this body
    // is the order on paper.
    ReceiptLayout(const Receipt &receipt, QPaintDevice *device, double contentWidth)
        : m_device(device), m_width(contentWidth)
    {
        const ShopProfile &shop = receipt.shop;
        _text(shop.name, 14, true, Qt::AlignHCenter);
        // A detail that is blank or only spaces gets no line, so it leaves no hole in the heading.
        for (const QString *detail : {&shop.address, &shop.phone, &shop.taxId})
            if (!detail->trimmed().isEmpty())
                _text(*detail, 8, false, Qt::AlignHCenter);
        if (receipt.copyLabel && !receipt.copyLabel->isEmpty())
            _text(*receipt.copyLabel, 9, true, Qt::AlignHCenter);
        _gap(6);
        _rule();

        _kv(QStringLiteral("Receipt"), receipt.reference());
        _kv(QStringLiteral("Date"), receipt.when());
        if (receipt.sale.cashier && !receipt.sale.cashier->isEmpty())
            _kv(QStringLiteral("Served by"), *receipt.sale.cashier);
        if (receipt.sale.customerName && !receipt.sale.customerName->isEmpty())
            _kv(QStringLiteral("Customer"), *receipt.sale.customerName);
        _rule();
        _gap(2);

        for (const ReceiptLine &line : receipt.lines()) {
            _text(line.name, 9, false, Qt::AlignLeft);
            // For a quantity of 2 at "150.00" the left side reads "2 x 150.00" and the line total
            // stands at the right.
            _pair(quantityText(line.qty) + QStringLiteral(" x ") + line.unitPrice, PdfStyle::font(8), line.lineTotal,
                  PdfStyle::font(9));
            _gap(2);
        }
        _rule();

        for (const ReceiptTotal &total : receipt.totals()) {
            // The grand total is recognised by its label alone. Receipt::totals() must keep
            // writing exactly "TOTAL", or the row is printed in the ordinary 9 pt font.
            const bool grand = total.label == QLatin1String("TOTAL");
            const QFont font = grand ? PdfStyle::font(12, true) : PdfStyle::font(9);
            _pair(total.label, font, total.amount, font);
        }
        _gap(8);

        if (receipt.pendingSync())
            _text(QStringLiteral("Offline sale — will sync"), 8, false, Qt::AlignHCenter);
        _barcode(receipt.reference());
        _gap(6);
        if (!shop.footer.trimmed().isEmpty())
            _text(shop.footer, 8, false, Qt::AlignHCenter);
    }

    double height() const { return m_height; }

    // Advances by the stored heights, so the last block ends at top + height(), the figure the
    // page was sized from.
    void draw(QPainter &painter, double left, double top) const
    {
        double y = top;
        for (const Block &block : m_blocks) {
            if (block.draw)
                block.draw(painter, left, y);
            y += block.height;
        }
    }

private:
    // The function is empty for a plain gap, which only moves the next block down. Otherwise it
    // receives the left edge of the column and the top of the block.
    struct Block {
        double height;
        std::function<void(QPainter &, double left, double top)> draw;
    };

    // Blocks are added only through here, which keeps m_height equal to the sum of their heights.
    void _add(double height, std::function<void(QPainter &, double, double)> draw)
    {
        m_height += height;
        m_blocks.push_back({height, std::move(draw)});
    }

    void _gap(double points) { _add(pt(points), nullptr); }

    void _text(const QString &text, double points, bool bold, Qt::Alignment alignment)
    {
        // Shared ownership is needed because std::function must be able to copy its callable; a
        // lambda holding a unique_ptr would not compile. It also keeps the measured text alive
        // until draw().
        auto laid = std::make_shared<PdfText>(text, PdfStyle::font(points, bold), m_width, alignment, m_device);
        _add(laid->height(), [laid](QPainter &painter, double left, double top) {
            laid->draw(painter, QPointF(left, top));
        });
    }

    // A 4 pt band with a 0.5 pt line across its middle.
    void _rule()
    {
        const double width = m_width;
        _add(pt(4), [width](QPainter &painter, double left, double top) {
            painter.save();
            painter.setPen(QPen(Qt::black, pt(0.5)));
            painter.drawLine(QLineF(left, top + pt(2), left + width, top + pt(2)));
            painter.restore();
        });
    }

    // Text at the left and text at the right on one row. When both fit, the
    // right side gets the width it needs and the left side the rest;
    // otherwise they share the width in proportion and wrap.
    void _pair(const QString &leftText, const QFont &leftFont, const QString &rightText, const QFont &rightFont)
    {
        // These two layouts are thrown away; they serve only to learn how wide each side would be
        // without sharing the row.
        const double leftNeeds = PdfText(leftText, leftFont, m_width, Qt::AlignLeft, m_device).naturalWidth();
        const double rightNeeds = PdfText(rightText, rightFont, m_width, Qt::AlignRight, m_device).naturalWidth();
        const double room = m_width - kPairGap;
        // With a room of 200, needs of 50 and 60 give the left 140 and the right 60. Needs of 300
        // and 100 do not fit, so the left gets 200 * 300 / 400 = 150 and the right 50. The
        // division is reached only when the needs exceed the room.
        const double leftWidth = leftNeeds + rightNeeds <= room ? room - rightNeeds
                                                                 : room * leftNeeds / (leftNeeds + rightNeeds);
        const double rightLeft = leftWidth + kPairGap;
        auto left = std::make_shared<PdfText>(leftText, leftFont, leftWidth, Qt::AlignLeft, m_device);
        auto right = std::make_shared<PdfText>(rightText, rightFont, m_width - rightLeft, Qt::AlignRight, m_device);
        const double height = std::max(left->height(), right->height());
        _add(height, [left, right, height, rightLeft](QPainter &painter, double x, double top) {
            // The row is as high as its taller side, and the shorter one is centred in it.
            left->draw(painter, QPointF(x, top + (height - left->height()) / 2));
            right->draw(painter, QPointF(x + rightLeft, top + (height - right->height()) / 2));
        });
    }

    void _kv(const QString &label, const QString &value)
    {
        _pair(label, PdfStyle::font(8), value, PdfStyle::font(8));
    }

    // A reference that Code 128 cannot write (letters outside Latin-1) is
    // printed as text instead, as the till roll does.
    void _barcode(const QString &reference)
    {
        std::shared_ptr<PdfBarcode> bars;
        try {
            // The constructor is what refuses a reference, and it runs before a block is added, so
            // the fallback text does not follow a half-made barcode.
            bars = std::make_shared<PdfBarcode>(reference);
        } catch (const UserError &) {
            _text(reference, 9, false, Qt::AlignHCenter);
            return;
        }
        auto caption = std::make_shared<PdfText>(reference, PdfStyle::font(7), kBarcodeWidth, Qt::AlignHCenter, m_device);
        const double width = m_width;
        _add(kBarcodeHeight, [bars, caption, width](QPainter &painter, double left, double top) {
            const double x = left + (width - kBarcodeWidth) / 2;
            // The block height is fixed and the caption takes its share first. With a caption 9 pt
            // high the bars get 39.69 - 9 - 1 = 29.69 pt.
            const double barsHeight = kBarcodeHeight - caption->height() - kBarcodeTextGap;
            bars->draw(painter, QRectF(x, top, kBarcodeWidth, barsHeight));
            caption->draw(painter, QPointF(x, top + barsHeight + kBarcodeTextGap));
        });
    }

    // Not owned: it is the writer in render(), which is declared before the layout and so outlives
    // it.
    QPaintDevice *m_device;
    double m_width;
    double m_height = 0;
    std::vector<Block> m_blocks;
};

} // namespace

QByteArray ReceiptPdf::render() const
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    PdfStyle::prepare(writer, m_receipt.reference());

    // A first page of any height tells the real width; the layout then
    // decides the height.
    const auto pageOf = [](double heightPt) {
        // The width comes to 80 * 72 / 25.4, about 226.77 pt. ExactMatch keeps a size merely close
        // to a standard paper from being replaced by it.
        return QPageLayout(QPageSize(QSizeF(kPageWidthMm * 72 / 25.4, heightPt), QPageSize::Point, QString(),
                                     QPageSize::ExactMatch),
                           QPageLayout::Portrait, QMarginsF());
    };
    if (!writer.setPageLayout(pageOf(400)))
        throw UserError(t(QStringLiteral("Could not set up the page of the PDF.")));
    const ReceiptLayout layout(m_receipt, &writer, writer.width() - 2 * kMargin);

    // The layout's height is in writer units and the page size in points. Rounding up, 400.2 to
    // 401 for example, keeps the page from being shorter than its content.
    const double heightPt = std::ceil((layout.height() + 2 * kMargin) / PdfStyle::kUnitsPerPoint);
    // Must come before painter.begin(), since a new layout does not resize a page that is already
    // being painted.
    if (!writer.setPageLayout(pageOf(heightPt)))
        throw UserError(t(QStringLiteral("Could not set up the page of the PDF.")));

    QPainter painter;
    if (!painter.begin(&writer))
        throw UserError(t(QStringLiteral("Could not start writing the PDF.")));
    painter.setPen(Qt::black);
    layout.draw(painter, kMargin, kMargin);
    // end() is evaluated first and completes the document, so the buffer is checked and returned
    // only after it.
    if (!painter.end() || buffer.data().isEmpty())
        throw UserError(t(QStringLiteral("Could not finish writing the PDF.")));
    return buffer.data();
}
