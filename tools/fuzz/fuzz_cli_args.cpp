// libFuzzer target: kestavo-cli's command line (the input cut at NUL bytes
// into arguments). Besides crashes and sanitizer reports it checks that a
// command line is either run, with a known command and as many arguments as
// it takes, or refused with a reason.
#include "cli_arguments.h"
#include "finding.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdio>

using namespace kestavo;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv); // the help text names the program
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QStringList arguments{QStringLiteral("kestavo-cli")};
    for (const QByteArray& part : bytes.split('\0'))
        arguments << QString::fromLocal8Bit(part);
    const CliArguments a = CliArguments::parse(arguments);
    switch (a.action) {
    case CliArguments::UsageError:
        if (a.error.isEmpty())
            fail("refused without a reason");
        break;
    case CliArguments::Help:
        if (a.help_text.isEmpty())
            fail("an empty help");
        break;
    case CliArguments::Version:
        break;
    case CliArguments::Run: {
        const qsizetype n = a.rest.size();
        const QString& c = a.command;
        const bool fits = (c == u"ports" && n == 0) || (c == u"read" && n == 1) ||
                          ((c == u"write" || c == u"diff") && n == 2) || (c == u"check" && n > 0) ||
                          (c == u"export" && n == 1);
        if (!fits)
            fail("a command runs with arguments it does not take");
        if (a.seconds < 1 || a.seconds > 86400)
            fail("a timeout out of its range");
        break;
    }
    }
    return 0;
}
