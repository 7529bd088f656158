/*
 * Keeps one set of colours in step with the system's brightness. The constructor, a system theme
 * change, a palette event and setForcedDark() all lead to _update(), which settles light or dark,
 * rebuilds the whole set through _build() and emits one signal. The object puts itself in a slot
 * while it lives, and C++ and QML both reach it there.
 */
#include "ilvara_theme.h"

#include <cmath>

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QQmlEngine>

#include "service_slot.h"
#include "system_theme.h"

namespace {

// A colour of the seed's hue at a given lightness (0..100) and saturation share.
QColor tone(float hue, float saturation, int lightness)
{
    return QColor::fromHslF(hue, saturation, lightness / 100.0f);
}

ServiceSlot<IlvaraTheme> registered;
} // namespace

IlvaraTheme::IlvaraTheme()
{
    registered.set(this);
    if (SystemTheme *system = SystemTheme::current())
        connect(system, &SystemTheme::changed, this, &IlvaraTheme::_update);
    // Fills the colours before anyone can read them; no one can be connected to changed() yet.
    _update();
    if (qApp)
        qApp->installEventFilter(this);
}

IlvaraTheme::~IlvaraTheme()
{
    registered.clear(this);
}

IlvaraTheme &IlvaraTheme::instance()
{
    return registered.get("IlvaraTheme");
}

IlvaraTheme *IlvaraTheme::create(QQmlEngine *, QJSEngine *)
{
    // AppServices owns this object through a unique_ptr. Without this call the QML engine could
    // take ownership and delete it too.
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

ThemeColours IlvaraTheme::_build(bool dark)
{
    // The seed gives a hue of about 0.57 and a saturation of about 0.85. The accent lands near
    // 0.57 + 0.33 = 0.90; fmod keeps a sum past 1 within the range fromHslF() accepts, so 0.80
    // would give 0.13.
    const float hue = kSeed.hslHueF();
    const float sat = kSeed.hslSaturationF();
    // The accent for "waiting" sits a third of the way round the colour wheel.
    const float accentHue = std::fmod(hue + 0.33f, 1.0f);
    const float errorHue = 0.0f;
    ThemeColours c;
    if (!dark) {
        c.primary = kSeed;
        c.onPrimary = Qt::white;
        c.primaryContainer = tone(hue, 1.0f, 90);
        c.onPrimaryContainer = tone(hue, 1.0f, 12);
        c.secondaryContainer = tone(hue, 0.35f, 88);
        c.onSecondaryContainer = tone(hue, 0.5f, 14);
        c.tertiary = tone(accentHue, 0.55f, 30);
        c.onTertiary = Qt::white;
        c.tertiaryContainer = tone(accentHue, 0.6f, 88);
        c.onTertiaryContainer = tone(accentHue, 0.7f, 14);
        c.error = tone(errorHue, 0.75f, 41);
        c.onError = Qt::white;
        c.errorContainer = tone(errorHue, 1.0f, 92);
        c.onErrorContainer = tone(errorHue, 1.0f, 14);
        c.surface = tone(hue, 0.4f, 98);
        c.onSurface = tone(hue, 0.1f, 11);
        c.surfaceVariant = tone(hue, 0.2f, 91);
        c.onSurfaceVariant = tone(hue, 0.08f, 28);
        c.outline = tone(hue, 0.06f, 47);
        c.outlineVariant = tone(hue, 0.12f, 80);
    } else {
        // The seed's own lightness is about 36, too close to the dark surface at 10, so the same
        // hue and saturation are lifted to 80. The text and container pairs swap in the same way:
        // light on dark here, dark on light above.
        c.primary = tone(hue, sat, 80);
        c.onPrimary = tone(hue, 1.0f, 18);
        c.primaryContainer = tone(hue, 1.0f, 26);
        c.onPrimaryContainer = tone(hue, 1.0f, 90);
        c.secondaryContainer = tone(hue, 0.25f, 26);
        c.onSecondaryContainer = tone(hue, 0.35f, 90);
        c.tertiary = tone(accentHue, 0.5f, 78);
        c.onTertiary = tone(accentHue, 0.7f, 18);
        c.tertiaryContainer = tone(accentHue, 0.5f, 26);
        c.onTertiaryContainer = tone(accentHue, 0.6f, 90);
        c.error = tone(errorHue, 1.0f, 84);
        c.onError = tone(errorHue, 1.0f, 20);
        c.errorContainer = tone(errorHue, 1.0f, 29);
        c.onErrorContainer = tone(errorHue, 1.0f, 92);
        c.surface = tone(hue, 0.12f, 10);
        c.onSurface = tone(hue, 0.08f, 90);
        c.surfaceVariant = tone(hue, 0.1f, 18);
        c.onSurfaceVariant = tone(hue, 0.1f, 80);
        c.outline = tone(hue, 0.06f, 58);
        c.outlineVariant = tone(hue, 0.08f, 29);
    }
    return c;
}

bool IlvaraTheme::_systemIsDark()
{
    // Qt 6.4 keeps the palette light on Windows whatever the setting, so the
    // system's own choice comes first; the palette decides where it has none.
    if (const SystemTheme *system = SystemTheme::current())
        if (const std::optional<bool> dark = system->prefersDark())
            return *dark;
    if (!qApp)
        return false;
    const QPalette palette = QGuiApplication::palette();
    // A window darker than its text means a dark theme; equal values count as light.
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

void IlvaraTheme::setForcedDark(std::optional<bool> dark)
{
    m_forced = dark;
    _update();
}

void IlvaraTheme::_update()
{
    const bool dark = m_forced.value_or(_systemIsDark());
    // Colours not yet built are invalid QColors, which marks the first call. Without this test a
    // light system would match the initial `m_dark` of false and return early, leaving every
    // colour unset.
    const bool first = m_colours.primary == QColor();
    if (!first && dark == m_dark)
        return;
    // Both fields are set before the signal, so a handler that reads back sees the new state.
    m_dark = dark;
    m_colours = _build(dark);
    emit changed();
}

bool IlvaraTheme::eventFilter(QObject *watched, QEvent *event)
{
    // A filter on the application object sees the events of every object in it, so `watched`
    // narrows this to the application's own. The event is then passed on, not consumed.
    if (watched == qApp && (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::ThemeChange))
        _update();
    return QObject::eventFilter(watched, event);
}
