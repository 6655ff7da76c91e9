/*
 * Runs the briefing draft from the command line. It checks the period, the output path and, when
 * mailing, the mail settings, then reads the period's facts from the results store into a
 * QTextDocument. It writes the document as RTF and can mail the same bytes. Every path returns an
 * Outcome: input errors give status 2, failures in reading, writing or mailing give status 1, and
 * success gives 0. exec prints the message to standard output or standard error depending on that
 * status.
 */
#include "app/BriefingDraftRun.h"

#include "alerts/push/MailChannel.h"
#include "analysis/BriefingDraft.h"
#include "analysis/BriefingFacts.h"
#include "base/platform/Clock.h"
#include "briefing/RtfWriter.h"
#include "config/PushSettings.h"
#include "store/DatabaseAddress.h"
#include "store/ResultsDatabase.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTextDocument>
#include <atomic>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace BriefingDraftRun {

namespace {
// Status for a bad period, a missing --out, or mail settings that lack the server or the
// recipient.
constexpr int wrongInput = 2;
// Status for a missing store, a read error, a write error or a mail that was not delivered.
constexpr int failed = 1;

Outcome failure(int status, const QString& message)
{
    return {status, message};
}
} // namespace

int exec(const QGuiApplication& app)
{
    QCoreApplication::setApplicationName(u"vestrel"_s);
    const ProgramStart start(app);
    const Outcome outcome = run(start.briefingDraft(), start.dataDir(), start.builtinSettings());
    std::fprintf(outcome.status == 0 ? stdout : stderr, "vestrel: %s\n", qUtf8Printable(outcome.message));
    return outcome.status;
}

Outcome run(const ProgramStart::BriefingDraftRequest& request, const QString& dataDir, const BuiltinSettings& builtin)
{
    QString reason;
    // When parse gives no period, it fills reason, and that text becomes the run's message.
    const std::optional<BriefingPeriod> period = BriefingPeriod::parse(request.period, Clock::today(), &reason);
    if (!period)
        return failure(wrongInput, reason);
    if (request.out.isEmpty())
        return failure(wrongInput, u"--briefing-draft 需要用 --out 指定要写出的 RTF 文件"_s);
    PushSettings push;
    // The mail settings are loaded and checked before any work, so a run asked to mail stops
    // before it writes a file it could not send.
    if (request.mail) {
        push = PushSettings::load(dataDir);
        if (push.mailServer.isEmpty() || push.mailTo.isEmpty())
            return failure(wrongInput,
                           u"--mail 需要在推送设置中填写邮件服务器（push/mailServer）和收件人（push/mailTo）"_s);
    }

    const QString location = ResultsDatabase::location(dataDir, builtin.databaseUrl);
    // A draft of a store that is not there would be an empty briefing that looks like a quiet week.
    if (!DatabaseAddress::isAddress(location) && !QFileInfo::exists(location))
        return failure(failed, u"结果库不存在：%1"_s.arg(location));
    QTextDocument document;
    try {
        ResultsDatabase database(u"briefing-draft"_s);
        database.openOrCreate(location);
        // Only a DatabaseError is caught here; an error while opening and an error while reading
        // both give status 1.
        BriefingDraft::write(document, BriefingFacts::read(database, *period));
    } catch (const DatabaseError& error) {
        return failure(failed, u"读取结果库失败：%1"_s.arg(QString::fromUtf8(error.what())));
    }

    const QByteArray rtf = toRtf(document);
    QSaveFile file(request.out);
    // QSaveFile writes to a temporary file and puts it in place only on commit, so a failed or
    // short write leaves any earlier file at the path as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(rtf) != rtf.size() || !file.commit())
        return failure(failed, u"无法写出简报草稿 %1：%2"_s.arg(request.out, file.errorString()));
    const QString written = u"简报草稿（%1）已写出到 %2"_s.arg(period->text(), request.out);
    if (!request.mail)
        return {0, written};

    MailChannel channel(push, baseFetchSettings(builtin));
    // Nothing here sets it, so the send is never cut short from this run.
    const std::atomic<bool> stop{false};
    const PushAttempt attempt =
        channel.sendFile(u"舆情简报草稿 "_s + period->text(), u"附件是 %1 的舆情简报草稿。"_s.arg(period->text()),
                         QFileInfo(request.out).fileName(), rtf, stop);
    // The file was already written when the mail fails, so the message reports both.
    if (!attempt.delivered)
        return failure(failed, written + u"，但邮件发送失败："_s + attempt.reason);
    return {0, written + u"，并已发送邮件"_s};
}

} // namespace BriefingDraftRun
