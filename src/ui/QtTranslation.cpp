#include "ui/QtTranslation.h"

#include "base/log/LogCategories.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

using namespace Qt::StringLiterals;

bool installQtChineseTranslation(QCoreApplication& app)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(u"qtbase_zh_CN"_s, folder)) {
        qCWarning(lcApp) << "Qt's Chinese translation is missing from" << folder << "- its dialogs stay English";
        return false;
    }
    translator->setParent(&app);
    return QCoreApplication::installTranslator(translator.release());
}
