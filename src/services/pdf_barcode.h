#pragma once

#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

// A Code 128 symbol as zint lays out its bars, drawn at any size. An empty
// text gives a symbol without bars.
class PdfBarcode {
public:
    // Throws UserError when the text cannot be written in Code 128.
    explicit PdfBarcode(const QString &text);

    bool isEmpty() const { return m_bars.isEmpty(); }
    // Fills `area` with the bars, in black, stretched to its width and height.
    void draw(QPainter &painter, const QRectF &area) const;

private:
    struct Bar {
        double x;
        double width;
    };
    QList<Bar> m_bars; // in modules from the left edge
    double m_modules = 0;
};
