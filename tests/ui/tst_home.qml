import QtQuick
import QtTest
import Ilvara
import IlvaraTest

Item {
    id: stage
    width: 900
    height: 640

    TestCase {
        id: testCase
        name: "Home"
        when: windowShown

        Component {
            id: homeComponent
            HomePage {
                width: 900
                height: 640
            }
        }

        function init() {
            TestSupport.reset()
        }

        function tabKeys(home) {
            const buttons = findChild(home, "tabButtons")
            const keys = []
            for (let i = 0; i < buttons.count; ++i)
                keys.push(buttons.itemAt(i).objectName.replace("tab_", ""))
            return keys
        }

        // The tab the bar marks, after checking its screen is the one on show.
        function shownKey(home) {
            const buttons = findChild(home, "tabButtons")
            const lit = []
            for (let i = 0; i < buttons.count; ++i) {
                if (buttons.itemAt(i).checked)
                    lit.push(buttons.itemAt(i).objectName.replace("tab_", ""))
            }
            compare(lit.length, 1)
            verify(findChild(home, "screen_" + lit[0]).visible, lit[0] + " is lit but not shown")
            return lit[0]
        }

        function test_tabs_follow_the_features_data() {
            return [
                { tag: "only crm_basic", features: ["crm_basic"], keys: ["business", "people", "files"], shown: "business" },
                { tag: "no feature list", features: [], keys: ["sell", "business", "people", "files"], shown: "sell" },
                { tag: "selling without crm", features: ["inventory_basic"], keys: ["sell", "business", "files"], shown: "sell" },
                { tag: "kitchen display sells", features: ["kitchen_display", "crm_basic"],
                  keys: ["sell", "business", "people", "files"], shown: "sell" },
            ]
        }

        function test_tabs_follow_the_features(data) {
            TestSupport.setFeatures(data.features, false)
            const home = createTemporaryObject(homeComponent, stage)
            compare(tabKeys(home), data.keys)
            compare(shownKey(home), data.shown)
        }

        // Signing in makes the shown tab's screen alone; another is made when
        // its tab is first chosen, and kept from then on.
        function test_a_tab_screen_is_made_when_first_shown() {
            TestSupport.setFeatures(["crm_basic", "inventory_basic"], false)
            const home = createTemporaryObject(homeComponent, stage)
            verify(findChild(home, "screen_sell").item !== null)
            compare(findChild(home, "screen_people").item, null)
            compare(findChild(home, "screen_files").item, null)
            mouseClick(findChild(home, "tab_people"))
            const people = findChild(home, "screen_people").item
            verify(people !== null)
            mouseClick(findChild(home, "tab_sell"))
            compare(findChild(home, "screen_people").item, people)
            compare(findChild(home, "screen_files").item, null)
        }

        function test_a_new_feature_adds_its_tab_and_keeps_the_chosen_one() {
            TestSupport.setFeatures(["crm_basic"], false)
            const home = createTemporaryObject(homeComponent, stage)
            mouseClick(findChild(home, "tab_people"))
            compare(shownKey(home), "people")
            const peopleScreen = findChild(home, "screen_people").item

            TestSupport.setFeatures(["crm_basic", "inventory_basic"], false)
            compare(tabKeys(home), ["sell", "business", "people", "files"])
            compare(shownKey(home), "people")
            // The screen was kept, not rebuilt.
            compare(findChild(home, "screen_people").item, peopleScreen)

            // Its tab gone, the first is shown; back again, it is chosen again.
            TestSupport.setFeatures(["inventory_basic"], false)
            compare(shownKey(home), "sell")
            TestSupport.setFeatures(["inventory_basic", "crm_basic"], false)
            compare(shownKey(home), "people")
        }

        function test_people_tab_label_by_shop_type_data() {
            return [
                { tag: "restaurant", type: "restaurant", label: "Guests" },
                { tag: "clinic", type: "clinic", label: "Patients" },
                { tag: "salon", type: "salon", label: "Clients" },
                { tag: "hardware", type: "hardware", label: "Customers" },
            ]
        }

        function test_people_tab_label_by_shop_type(data) {
            const home = createTemporaryObject(homeComponent, stage)
            Shop.setById(data.type)
            compare(findChild(home, "tab_people").text, data.label)
            I18n.setCode("ta")
            compare(findChild(home, "tab_people").text, I18n.tr(data.label))
            verify(findChild(home, "tab_people").text !== data.label)
        }

        function test_settings_open_over_home_and_go_back() {
            const home = createTemporaryObject(homeComponent, stage)
            home.openSettings()
            const stack = findChild(home, "homeStack")
            tryCompare(stack, "depth", 2)
            keyClick(Qt.Key_Escape)
            tryCompare(stack, "depth", 1)
        }

        // An account without the sell tab still reaches the settings (and so
        // signing out), by the mouse and by the keyboard alone.
        function test_settings_are_reachable_without_the_sell_tab() {
            TestSupport.setFeatures(["crm_basic"], true)
            const home = createTemporaryObject(homeComponent, stage)
            compare(tabKeys(home), ["business", "people", "files"])
            const settings = findChild(home, "homeSettings")
            compare(settings.Accessible.name, "Settings")
            mouseClick(settings)
            const stack = findChild(home, "homeStack")
            tryCompare(stack, "depth", 2)
            keyClick(Qt.Key_Escape)
            tryCompare(stack, "depth", 1)

            settings.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Return)
            tryCompare(stack, "depth", 2)
        }
    }
}
