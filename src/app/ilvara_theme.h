/*
 * Offers the till's colours and a few shared sizes to QML and C++ from a single object. The
 * colours are held as one ThemeColours value that is replaced whole when the brightness changes,
 * so the getters only read it and one signal serves every colour property. The seed and the sizes
 * never change while the program runs.
 */
#pragma once

#include <optional>

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The colour roles of one brightness, all derived from the seed colour.
struct ThemeColours {
    // A role named "on…" is for text and icons drawn on the role it names, so the two are chosen
    // together for contrast; changing one means checking the other. A default-made set holds
    // invalid colours until _build() fills it.
    QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
    QColor secondaryContainer, onSecondaryContainer;
    QColor tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    QColor error, onError, errorContainer, onErrorContainer;
    QColor surface, onSurface, surfaceVariant, onSurfaceVariant, outline, outlineVariant;
};

// The light and dark themes from the seed #0E6BA8. The frame follows the
// system's light or dark setting; screens take colours from these roles.
class IlvaraTheme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    Q_PROPERTY(QColor seed READ seed CONSTANT)
    Q_PROPERTY(QColor primary READ primary NOTIFY changed)
    Q_PROPERTY(QColor onPrimary READ onPrimary NOTIFY changed)
    Q_PROPERTY(QColor primaryContainer READ primaryContainer NOTIFY changed)
    Q_PROPERTY(QColor onPrimaryContainer READ onPrimaryContainer NOTIFY changed)
    Q_PROPERTY(QColor secondaryContainer READ secondaryContainer NOTIFY changed)
    Q_PROPERTY(QColor onSecondaryContainer READ onSecondaryContainer NOTIFY changed)
    Q_PROPERTY(QColor tertiary READ tertiary NOTIFY changed)
    Q_PROPERTY(QColor tertiaryContainer READ tertiaryContainer NOTIFY changed)
    Q_PROPERTY(QColor onTertiaryContainer READ onTertiaryContainer NOTIFY changed)
    Q_PROPERTY(QColor error READ error NOTIFY changed)
    Q_PROPERTY(QColor onError READ onError NOTIFY changed)
    Q_PROPERTY(QColor errorContainer READ errorContainer NOTIFY changed)
    Q_PROPERTY(QColor onErrorContainer READ onErrorContainer NOTIFY changed)
    Q_PROPERTY(QColor surface READ surface NOTIFY changed)
    Q_PROPERTY(QColor onSurface READ onSurface NOTIFY changed)
    Q_PROPERTY(QColor surfaceVariant READ surfaceVariant NOTIFY changed)
    Q_PROPERTY(QColor onSurfaceVariant READ onSurfaceVariant NOTIFY changed)
    Q_PROPERTY(QColor outline READ outline NOTIFY changed)
    Q_PROPERTY(QColor outlineVariant READ outlineVariant NOTIFY changed)
    // Component rules shared by every screen.
    Q_PROPERTY(int buttonHeight READ buttonHeight CONSTANT)
    Q_PROPERTY(int languageButtonHeight READ languageButtonHeight CONSTANT)
    Q_PROPERTY(int cardRadius READ cardRadius CONSTANT)

public:
    // Made once, by AppServices; instance() is that object.
    ~IlvaraTheme() override;
    // Works only between the making and the destruction of the AppServices that holds the theme.
    static IlvaraTheme &instance();
    // The QML engine calls this to get the singleton. It makes nothing: it hands out instance()
    // and marks it as owned by C++.
    static IlvaraTheme *create(class QQmlEngine *, class QJSEngine *);

    // Both sets are computed afresh on each call, need no theme object and ignore the brightness
    // in use, so either can be looked at without switching the screens.
    static ThemeColours light() { return _build(false); }
    static ThemeColours darkColours() { return _build(true); }

    // The brightness in use, whether forced or taken from the system.
    bool dark() const { return m_dark; }
    // Fixes the brightness regardless of the system (screenshots); nullopt follows the system again.
    void setForcedDark(std::optional<bool> dark);

    QColor seed() const { return kSeed; }
    // These getters return copies. A binding in QML follows a change through changed(), but C++
    // code that keeps a colour has to read it again after the signal.
    QColor primary() const { return m_colours.primary; }
    QColor onPrimary() const { return m_colours.onPrimary; }
    QColor primaryContainer() const { return m_colours.primaryContainer; }
    QColor onPrimaryContainer() const { return m_colours.onPrimaryContainer; }
    QColor secondaryContainer() const { return m_colours.secondaryContainer; }
    QColor onSecondaryContainer() const { return m_colours.onSecondaryContainer; }
    QColor tertiary() const { return m_colours.tertiary; }
    QColor tertiaryContainer() const { return m_colours.tertiaryContainer; }
    QColor onTertiaryContainer() const { return m_colours.onTertiaryContainer; }
    QColor error() const { return m_colours.error; }
    QColor onError() const { return m_colours.onError; }
    QColor errorContainer() const { return m_colours.errorContainer; }
    QColor onErrorContainer() const { return m_colours.onErrorContainer; }
    QColor surface() const { return m_colours.surface; }
    QColor onSurface() const { return m_colours.onSurface; }
    QColor surfaceVariant() const { return m_colours.surfaceVariant; }
    QColor onSurfaceVariant() const { return m_colours.onSurfaceVariant; }
    QColor outline() const { return m_colours.outline; }
    QColor outlineVariant() const { return m_colours.outlineVariant; }
    // The sizes are the same in light and dark, so their properties are CONSTANT and QML never
    // reads them again. Making one variable would also need a NOTIFY signal.
    int buttonHeight() const { return 52; }
    int languageButtonHeight() const { return 64; }
    int cardRadius() const { return 14; }

    // The one input to the palette: _build() takes its hue and saturation, and the light theme
    // uses it unchanged as primary. Another seed recolours everything but the error roles, whose
    // hue is fixed at red, and the plain white ones.
    static inline const QColor kSeed = QColor(0x0E, 0x6B, 0xA8);

signals:
    // Emitted after the brightness and all the colours are in place, and only when the brightness
    // really changed or the colours were built for the first time.
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Private, so that QML asks create() for this object instead of making one.
    IlvaraTheme();
    // Lets AppServices reach the private constructor.
    friend class AppServices;
    // Depends on nothing but its argument and the seed, so the same brightness always gives the
    // same colours.
    static ThemeColours _build(bool dark);
    static bool _systemIsDark();
    void _update();

    // Empty means follow the system; a value wins over it until setForcedDark() is given nullopt.
    std::optional<bool> m_forced;
    bool m_dark = false;
    // Always built for `m_dark`; _update() is the one place that sets either, and it sets both.
    ThemeColours m_colours;
};
