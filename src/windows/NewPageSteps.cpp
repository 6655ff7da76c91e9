/*
 * Drives the two steps of adding a page over the boxes it is given. checkAddress either refuses
 * the address or starts the asynchronous PageCheckRunner, whose checked or brokeDown signal ends
 * the check in showPageCheck or showBrokenCheck. m_checkedAddress ties a check to the text of the
 * address box: it is set when a check starts and cleared when the check fails, breaks down or is
 * forgotten. Any edit that makes the trimmed box differ from it forgets the check. The add button
 * is enabled only by a usable result, and newLine builds the line from the boxes and the title
 * that check found.
 */
#include "windows/NewPageSteps.h"

#include "base/text/Text.h"

#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

NewPageSteps::NewPageSteps(Boxes boxes, PageList list, PageReading reading, const BuiltinSettings& builtin,
                           Dialogs& dialogs, QObject* parent)
    : QObject(parent)
    , m_boxes(boxes)
    , m_list(list)
    , m_dialogs(dialogs)
    , m_pageCheck(builtin, reading)
{
    // Every edit of the address box goes through addressEdited, which decides whether the held
    // check still applies.
    connect(m_boxes.address, &QLineEdit::textChanged, this, &NewPageSteps::addressEdited);
    connect(&m_pageCheck, &PageCheckRunner::checked, this, &NewPageSteps::showPageCheck);
    connect(&m_pageCheck, &PageCheckRunner::brokeDown, this, &NewPageSteps::showBrokenCheck);
}

void NewPageSteps::checkAddress(const QStringList& lines)
{
    // A click while a check is running is ignored.
    if (m_pageCheck.isChecking())
        return;
    const QString address = Text::trimBlanks(m_boxes.address->text());
    if (const auto refusal = refusalOfNewAddress(address, lines, m_list)) {
        backToAddress(*refusal);
        return;
    }
    // Any earlier result is forgotten first, so the add button stays disabled until this check
    // succeeds.
    forgetCheck();
    m_boxes.checkButton->setEnabled(false);
    showCheckStatus(u"验证中..."_s, QColor(0x00, 0x80, 0x00));
    // Stored before the check starts, so an edit made while it runs is compared against this
    // address.
    m_checkedAddress = address;
    m_pageCheck.start(address);
}

void NewPageSteps::showPageCheck(const PageCheck& check)
{
    if (check.result == PageCheck::Result::Usable) {
        showCheckStatus(u"验证成功!"_s, QColor(0x00, 0x00, 0xFF));
        // The prefix box is filled with a proposal derived from the tested address; the user may
        // still change it in step two.
        m_boxes.prefix->setText(proposedLinkPrefix(m_checkedAddress, m_list));
        m_checkedTitle = check.title;
        m_boxes.addButton->setEnabled(true);
    } else {
        // Once the address is cleared after a failure, later edits do nothing until a new check
        // starts.
        m_checkedAddress.clear();
        showCheckStatus(u"验证失败!!"_s, QColor(0xFF, 0x00, 0x00));
    }
    m_boxes.checkButton->setEnabled(true);
}

void NewPageSteps::showBrokenCheck()
{
    m_checkedAddress.clear();
    m_boxes.checkStatus->hide();
    backToAddress(brokenCheckMessage(m_list));
    m_boxes.checkButton->setEnabled(true);
}

void NewPageSteps::backToAddress(const Dialogs::Message& message)
{
    m_dialogs.show(message);
    m_boxes.address->selectAll();
    m_boxes.address->setFocus();
}

void NewPageSteps::showCheckStatus(const QString& text, const QColor& colour)
{
    m_boxes.checkStatus->setText(text);
    m_boxes.checkStatus->setStyleSheet(u"color: "_s + colour.name() + u';');
    m_boxes.checkStatus->show();
}

void NewPageSteps::addressEdited()
{
    // When no check is held there is nothing to forget. An edit whose trimmed text still equals
    // the checked address keeps the check.
    if (m_checkedAddress.isEmpty() || Text::trimBlanks(m_boxes.address->text()) == m_checkedAddress)
        return;
    forgetCheck();
    m_boxes.checkStatus->hide();
}

void NewPageSteps::forgetCheck()
{
    m_pageCheck.drop();
    m_boxes.checkButton->setEnabled(true);
    m_checkedAddress.clear();
    m_checkedTitle.clear();
    m_boxes.addButton->setEnabled(false);
}

std::optional<QString> NewPageSteps::newLine()
{
    // The title comes from the last usable check, not from a box; after forgetCheck it is empty.
    const NewSite site{m_boxes.name->text(), m_boxes.address->text(), m_boxes.prefix->text(), m_checkedTitle};
    if (const auto refusal = refusalOfNewSite(site, m_list)) {
        m_dialogs.show(refusal->message);
        // The refusal names the field at fault. A prefix refusal focuses the prefix box; any other
        // refusal focuses the name box, whose text is selected only when the name itself was
        // refused.
        QLineEdit* box = refusal->field == SiteField::Prefix ? m_boxes.prefix : m_boxes.name;
        if (refusal->field == SiteField::Name)
            box->selectAll();
        box->setFocus();
        return std::nullopt;
    }
    return newSiteLine(site);
}

void NewPageSteps::clear()
{
    m_boxes.address->clear();
    m_boxes.prefix->clear();
    m_boxes.name->clear();
    forgetCheck();
    m_boxes.checkStatus->hide();
}
