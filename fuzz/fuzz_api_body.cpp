// How the till reads a server's answer: the body recoded by its declared
// character set, decoded as JSON, and the sentence taken from a failure.
// Input: "<status> <Content-Type>\n<body>". Never crashes; what is not JSON
// reads as null; a failure always has a sentence to show.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <QByteArray>
#include <QString>

#include "network/api.h"
#include "support/app_env.h"
#include "support/check.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzenv::start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string_view input(reinterpret_cast<const char *>(data), size);
    int status = 0;
    size_t at = 0;
    while (at < input.size() && at < 3 && input[at] >= '0' && input[at] <= '9')
        status = status * 10 + (input[at++] - '0');
    if (status < 100)
        status = 200;
    const size_t newline = input.find('\n', at);
    const std::string_view head
        = input.substr(at, newline == std::string_view::npos ? input.size() - at : newline - at);
    const std::string_view body
        = newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);

    const QString contentType = QString::fromLatin1(head.data(), qsizetype(head.size())).trimmed();
    const QByteArray bytes(body.data(), qsizetype(body.size()));
    const QByteArray utf8 = Api::_utf8Body(contentType, bytes);
    const Api::Json payload = Api::_decode(utf8);

    const Api::Json direct
        = Api::Json::parse(utf8.constData(), utf8.constData() + utf8.size(), nullptr, false);
    fuzzCheck(
        direct.is_discarded() ? payload.is_null() : payload == direct, "the decoded body is not its JSON");

    if (status >= 300) {
        const QString message = Api::_messageFrom(payload, status);
        fuzzCheck(!message.trimmed().isEmpty(), "a failed request has no sentence to show");
    }
    return 0;
}
