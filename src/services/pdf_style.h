#pragma once

#include <QFont>
#include <QPdfWriter>

// Shared settings of our PDF documents. The writer runs at 720 dots per
// inch, so one point is ten device units; layout code works in device units
// and converts with `pt`. Text uses a Helvetica-like face with Noto Sans
// Sinhala and Tamil (Nirmala UI on Windows) behind it, so names in either
// script come out as letters, not boxes.
namespace PdfStyle {

constexpr int kResolution = 720;
constexpr double kUnitsPerPoint = kResolution / 72.0;

constexpr double pt(double points)
{
    return points * kUnitsPerPoint;
}

QFont font(double points, bool bold = false);

// A writer into `device` with our resolution, title and creator.
void prepare(QPdfWriter &writer, const QString &title);

} // namespace PdfStyle
