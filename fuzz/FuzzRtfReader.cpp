#include "briefing/RtfReader.h"
#include "briefing/RtfWriter.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QTextDocument>
#include <cstdint>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// The text as the writer keeps it: pictures are objects, not text.
QString textOf(const QTextDocument& document)
{
    return document.toPlainText().remove(QChar::ObjectReplacementCharacter);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The reader's note on every odd input would bury the fuzzer's own output.
    QLoggingCategory::setFilterRules(u"vestrel.briefing.warning=false"_s);
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QTextDocument read;
    fromRtf(QByteArrayView(data, qsizetype(size)), read);
    QTextDocument reread;
    fromRtf(toRtf(read), reread);
    if (textOf(reread) != textOf(read))
        std::abort();
    return 0;
}
