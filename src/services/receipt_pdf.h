#pragma once

#include <QByteArray>

struct Receipt;

// The receipt on one till-roll page 80 mm wide whose height follows the
// content: the whole receipt is laid out first, then the page is sized to it.
class ReceiptPdf {
public:
    explicit ReceiptPdf(const Receipt &receipt) : m_receipt(receipt) {}

    // The PDF's bytes. Throws UserError when the PDF cannot be written.
    QByteArray render() const;

private:
    const Receipt &m_receipt;
};
