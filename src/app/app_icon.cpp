/*
 * Builds one icon from seven bundled PNG sizes, 16 to 256 pixels.
 */
#include "app_icon.h"

QIcon appIcon()
{
    QIcon icon;
    for (const int size : { 16, 24, 32, 48, 64, 128, 256 })
        icon.addFile(QStringLiteral(":/icons/ilvara/ilvara-%1.png").arg(size), QSize(size, size));
    return icon;
}
