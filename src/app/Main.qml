import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Ilvara

// The application window: built hidden, shown by the start-up once its first
// screen is in place.
ApplicationWindow {
    id: window

    required property bool needsSetup

    title: "Ilvara"
    x: 10
    y: 10
    width: 1366
    height: 800
    visible: false

    Material.theme: IlvaraTheme.dark ? Material.Dark : Material.Light
    Material.primary: IlvaraTheme.primary
    Material.accent: IlvaraTheme.primary
    Material.background: IlvaraTheme.surface
    Material.foreground: IlvaraTheme.onSurface

    color: IlvaraTheme.surface
    Behavior on color {
        ColorAnimation { duration: 200 }
    }

    IlvaraApp {
        anchors.fill: parent
        focus: true
        needsSetup: window.needsSetup
    }
}
