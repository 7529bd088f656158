import QtQuick
import QtTest
import Ilvara
import IlvaraTest

// Every screen of the shell once, failing on any QML warning.
Item {
    id: stage
    width: 1366
    height: 800

    TestCase {
        id: testCase
        name: "Smoke"
        when: windowShown

        Component {
            id: frameComponent
            IlvaraApp {
                width: 1366
                height: 800
            }
        }

        Component {
            id: laterComponent
            MadeLater {
                address: "qrc:/Ilvara/app/SectionTitle.qml"
                initialProperties: ({ text: "Made" })
            }
        }

        function init() {
            TestSupport.reset()
        }

        function test_a_part_made_later_is_there_whenever_it_is_wanted() {
            // Outside a window nothing is drawn, so nothing starts the making.
            const unseen = createTemporaryObject(laterComponent, null)
            wait(50)
            compare(unseen.status, Loader.Null)
            compare(unseen.now().text, "Made")
            // In a window the reading starts with a frame and the part is made
            // when it is done; wanted before that, it is made at once.
            const hurried = createTemporaryObject(laterComponent, stage)
            hurried.begin()
            compare(hurried.now().text, "Made")
            const shown = createTemporaryObject(laterComponent, stage)
            tryCompare(shown, "status", Loader.Ready)
            compare(shown.item.text, "Made")
        }

        function test_every_screen_loads_without_warnings() {
            const before = TestSupport.qmlWarnings.length
            const frame = createTemporaryObject(frameComponent, stage, { needsSetup: true })
            mouseClick(findChild(frame, "language_si"))
            tryVerify(() => findChild(frame, "shopType_cafe") !== null)
            mouseClick(findChild(frame, "shopType_cafe"))
            tryVerify(() => findChild(frame, "signInButton") !== null)
            mouseClick(findChild(frame, "serverButton"))
            mouseClick(findChild(frame, "modeButton"))

            TestSupport.setFeatures([], true)
            tryVerify(() => findChild(frame, "homeStack") !== null)
            TestSupport.setOnline(false)
            TestStore.addStuckRecords(2)
            // The screens not shown yet are read in the background, each found where it is named.
            const ahead = findChild(frame, "homeReadAhead")
            tryVerify(() => ahead.components.length > 0 && ahead.components.every(c => c.status !== Component.Loading))
            compare(ahead.components.map(c => c.errorString()), ahead.components.map(c => ""))
            for (const key of ["business", "people", "files", "sell"])
                mouseClick(findChild(frame, "tab_" + key))
            // So are the screens the sell screen opens, and its questions, made in the background.
            const posAhead = findChild(frame, "posReadAhead")
            tryVerify(() => posAhead.components.length === 3 && posAhead.components.every(c => c.status !== Component.Loading))
            compare(posAhead.components.map(c => c.errorString()), ["", "", ""])
            tryCompare(findChild(frame, "posQuestions"), "status", Loader.Ready)
            // The sell screen's questions are made when first asked: each once here.
            const questions = []
            const collect = (item) => {
                for (let i = 0; i < item.children.length; ++i) {
                    const child = item.children[i]
                    if (typeof child.dialog === "function")
                        questions.push(child)
                    collect(child)
                }
            }
            collect(findChild(frame, "posPage"))
            verify(questions.length > 0)
            for (const question of questions)
                verify(question.dialog())
            findChild(frame, "homePage").openSettings()
            tryCompare(findChild(frame, "homeStack"), "depth", 2)

            const failure = Qt.createComponent("qrc:/Ilvara/app/StartupFailure.qml")
            const window = failure.createObject(stage, { what: "Test.", file: "/tmp/ilvara.db",
                heading: "Ilvara could not start.", fileNote: "Left as it was.", closeText: "Close", visible: false })
            verify(window)
            window.destroy()

            wait(100)
            compare(TestSupport.qmlWarnings.slice(before), [])
        }

        // The one channel: whatever the Notifier is told shows in the frame's
        // snack-bar, and its action runs from there.
        function test_the_snack_bar_shows_what_the_user_must_hear() {
            const frame = createTemporaryObject(frameComponent, stage, { needsSetup: false })
            const before = findChild(frame, "snackBar")
            verify(!before || !before.visible)
            TestSupport.notify("The catalogue download failed: No connection to the server.", "Try again")
            tryVerify(() => findChild(frame, "snackBar") !== null)
            const bar = findChild(frame, "snackBar")
            tryCompare(bar, "visible", true)
            compare(bar.text, "The catalogue download failed: No connection to the server.")
            compare(bar.actionButton.Accessible.name, "Try again")
            mouseClick(bar.actionButton)
            compare(TestSupport.actionTaps(), 1)
            tryCompare(bar, "visible", false)
            compare(Notifier.message, "")

            // A message that goes by itself still goes when it made the bar.
            const fresh = createTemporaryObject(frameComponent, stage, { needsSetup: false })
            TestSupport.notify("Saved.", "")
            tryVerify(() => findChild(fresh, "snackBar") !== null)
            verify(findChild(findChild(fresh, "snackBar"), "snackTimer").running)
        }
    }
}
