// Development programs and tests run from the build tree find the
// development driver plugin there, with nothing installed. Installed copies
// run from elsewhere and leave Qt's plugin path as it is.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

void addBuildTreePlugins()
{
    const QString buildTree = QDir(QStringLiteral(BUILD_TREE)).canonicalPath();
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    if (!buildTree.isEmpty() && program.startsWith(buildTree + QLatin1Char('/')))
        QCoreApplication::addLibraryPath(QStringLiteral(BUILD_TREE_PLUGINS));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(addBuildTreePlugins)
