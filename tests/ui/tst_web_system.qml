import QtQuick
import QtTest
import Ilvara
import IlvaraTest

// The full-system page against the demo server, signed in for real: the link
// goes to the browser (recorded by the test instead of opened), a fresh one
// each time; without a connection, and with answers that hold no link.
Item {
    id: stage
    width: 800
    height: 600

    Component {
        id: pageComponent
        WebSystemPage {
            width: 800
            height: 600
        }
    }

    TestCase {
        id: testCase
        name: "WebSystem"
        when: windowShown

        readonly property string deadServer: "http://127.0.0.1:1"
        readonly property string linkStart: TestServer.address + "/web/login?ticket="
        readonly property string unsafe: "The server sent a link that is not safe to open, so it was not opened."

        function initTestCase() {
            TestSupport.reset()
            // A token the server knows: tickets are issued to somebody.
            TestStore.fetchCatalogue()
        }
        function init() {
            TestSupport.useServer(TestServer.address)
            TestDesktop.recordOpenings()
            Notifier.dismiss()
        }
        function cleanupTestCase() {
            TestSupport.reset()
        }

        function open() {
            return createTemporaryObject(pageComponent, stage, { target: "/app" })
        }
        function shows(page, name) {
            return findChild(page, name).visible
        }
        // What the server shows behind a link: its status and page.
        function visit(url) {
            const request = new XMLHttpRequest()
            const answer = { done: false, status: 0, text: "" }
            request.onreadystatechange = () => {
                if (request.readyState === XMLHttpRequest.DONE) {
                    answer.status = request.status
                    answer.text = request.responseText
                    answer.done = true
                }
            }
            request.open("GET", url)
            request.send()
            tryVerify(() => answer.done, 5000)
            return answer
        }

        function test_each_opening_is_a_fresh_link_to_the_target() {
            const page = open()
            tryCompare(page.web, "opened", true, 10000)
            verify(shows(page, "webSystemOpened"))
            compare(findChild(page, "webSystemDone").text, "Opened in your browser.")
            compare(findChild(page, "webSystemTitle").text, "Full system")
            const again = findChild(page, "webSystemAgain")
            compare(again.Accessible.name, "Open again")
            tryVerify(() => again.activeFocus, 1000, "Enter opens it again")

            keyClick(Qt.Key_Return)
            tryVerify(() => TestDesktop.openedUrls().length === 2, 10000)
            tryVerify(() => !page.web.busy)
            mouseClick(again)
            tryVerify(() => TestDesktop.openedUrls().length === 3, 10000)

            const links = TestDesktop.openedUrls()
            for (const link of links)
                verify(link.startsWith(linkStart), link)
            compare(new Set(links).size, 3, "three different links")
            // The link signs in on the page asked for.
            const landing = visit(links[2])
            compare(landing.status, 200)
            verify(landing.text.includes("<code>/app</code>"), landing.text)
            compare(Notifier.message, "")
        }

        // The error shows even after a link was opened, and "Try again" asks again.
        function test_without_a_connection() {
            TestSupport.useServer(deadServer)
            const page = open()
            tryCompare(page.web, "errorString", "The full system needs a connection.", 10000)
            verify(shows(page, "webSystemFailure"))
            verify(!shows(page, "webSystemOpened"))
            const retry = findChild(page, "webSystemRetry")
            compare(retry.text, "Try again")
            compare(retry.Accessible.name, "Try again")
            compare(TestDesktop.openedUrls(), [])

            TestSupport.useServer(TestServer.address)
            tryVerify(() => retry.activeFocus, 1000)
            keyClick(Qt.Key_Return)
            tryCompare(page.web, "opened", true, 10000)
            compare(page.web.errorString, "")
            verify(shows(page, "webSystemOpened"))
            compare(TestDesktop.openedUrls().length, 1)

            TestSupport.useServer(deadServer)
            mouseClick(findChild(page, "webSystemRefresh"))
            tryCompare(page.web, "errorString", "The full system needs a connection.", 10000)
            verify(shows(page, "webSystemFailure"))
            verify(!shows(page, "webSystemOpened"))
        }

        // Asked for, the link opens even when the page was closed meanwhile.
        function test_closing_the_page_before_the_answer() {
            const page = open()
            verify(page.web.busy)
            page.destroy()
            tryVerify(() => TestDesktop.openedUrls().length === 1, 10000)
            verify(TestDesktop.openedUrls()[0].startsWith(linkStart))
        }

        function test_an_answer_without_a_link_data() {
            return [
                { tag: "url null", status: 200, body: '{"url": null}', error: "The server did not return a link." },
                { tag: "url empty", status: 200, body: '{"url": ""}', error: "The server did not return a link." },
                { tag: "not an object", status: 200, body: '["https://x.test/"]',
                  error: "The server did not return a link." },
                { tag: "another scheme", status: 200, body: '{"url": "file:///etc/passwd"}', error: unsafe },
                { tag: "script", status: 200, body: '{"url": "javascript:alert(1)"}', error: unsafe },
                { tag: "plain http elsewhere", status: 200, body: '{"url": "http://elsewhere.test/web/login"}',
                  error: unsafe },
                { tag: "refused", status: 403, body: '{"message": "The full system is not part of your plan."}',
                  error: "The full system is not part of your plan." },
            ]
        }
        function test_an_answer_without_a_link(data) {
            const before = TestServer.cannedRequests().length
            TestServer.clearCanned()
            TestSupport.useServer(TestServer.serveCanned(data.status, data.body))
            const page = open()
            tryCompare(page.web, "errorString", data.error, 10000)
            verify(shows(page, "webSystemFailure"))
            compare(TestDesktop.openedUrls(), [])
            const requests = TestServer.cannedRequests()
            compare(requests.length, before + 1)
            const request = requests[before]
            verify(request.startsWith("POST /api/web-login-ticket "), request)
            verify(request.endsWith('{"to":"/app"}'), request)
        }
    }
}
