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
        objectName: "setupStep"
        anchors.fill: parent
        sourceComponent: setup.step === 0 ? languageStep : shopTypeStep
    }

    Component {
        id: languageStep
        LanguageChooser {
            languages: setup.languages
            onChosen: code => setup.chooseLanguage(code)
        }
    }

    Component {
        id: shopTypeStep
        ShopTypeChooser {
            showBack: true
            onBack: setup.back()
            onChosen: id => setup.chooseShopType(id)
        }
    }
}
