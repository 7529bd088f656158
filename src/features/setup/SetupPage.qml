import QtQuick
import QtQuick.Controls
import Ilvara

// First run: the language, then the shop type. There is no way round either.
Page {
    id: page

    signal done()

    SetupModel {
        id: setup
        onDone: page.done()
    }

    Loader {
        id: step
        objectName: "setupStep"
        anchors.fill: parent
        focus: true
        sourceComponent: setup.step === 0 ? languageStep : shopTypeStep
    }

    Component {
        id: languageStep
        LanguageChooser {
            focus: true
        }
    }

    Component {
        id: shopTypeStep
        ShopTypeChooser {
            focus: true
            showBack: true
        }
    }

    // Both steps answer with `chosen`: a language code, then a shop type id.
    Connections {
        target: step.item
        ignoreUnknownSignals: true
        function onChosen(value) {
            if (setup.step === 0)
                setup.chooseLanguage(value)
            else
                setup.chooseShopType(value)
        }
        function onBack() {
            setup.back()
        }
    }
}
