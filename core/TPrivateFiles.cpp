/*
 * Keeps the program's files owner-only and durable on disk. It sets a umask for new files, changes
 * existing files to 0600 and folders to 0700, walks folder trees, and fsyncs files and folders.
 * CopySynced combines these steps: it writes a private copy in 1 MiB blocks, fsyncs it, then syncs
 * the folder that holds it. The sync and copy steps first ask TEngine's file fault hook, and
 * report failure without touching the disk when it answers true for the step's name.
 */
#include "core/TPrivateFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "core/TEngine.h"

namespace privatefiles {

namespace {

// The descriptor is opened only for fsync and is closed even when fsync fails; the result is false
// if either call fails.
bool syncPath(const QString& path, int flags) {
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

// True only when a hook is set and it returns true for this step's name.
bool faulted(const char* step) {
    const auto& fault = TEngine::FileFault();
    return fault && fault(QString::fromLatin1(step));
}

}  // namespace

void RestrictNewFiles() {
    ::umask(077);
}

bool MakePrivate(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return false;
    return ::chmod(QFile::encodeName(path).constData(), info.isDir() ? 0700 : 0600) == 0;
}

bool MakePrivateFolder(const QString& folder) {
    if (!QDir().mkpath(folder)) return false;
    return MakePrivate(folder);
}

void TightenTree(const QString& folder) {
    if (!QFileInfo(folder).isDir()) return;
    MakePrivate(folder);
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // A link points at something that is not ours to change.
        if (!it.fileInfo().isSymLink()) MakePrivate(path);
    }
}

void TightenDataFolder(const QString& folder) {
    const QDir dir(folder);
    // Only entries directly in the folder are matched, hidden ones included and links skipped;
    // ".db" may appear anywhere in the name, so side files such as x.db-journal match too.
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        const QString name = f.fileName();
        if (name == QLatin1String("cfg.ini") || name.contains(QLatin1String(".db")) ||
            name.endsWith(QLatin1String(".bak")))
            MakePrivate(f.absoluteFilePath());
    }
    for (const char* sub : {"backup", "restore", "before-restore"})
        TightenTree(dir.filePath(QString::fromLatin1(sub)));
}

bool SyncFile(const QString& file) {
    if (faulted("sync")) return false;
    return syncPath(file, O_RDONLY);
}

bool SyncFolder(const QString& folder) {
    if (faulted("sync")) return false;
    return syncPath(folder, O_RDONLY | O_DIRECTORY);
}

bool CopySynced(const QString& source, const QString& target, QString* why) {
    QFile in(source);
    QFile out(target);
    auto fail = [&](const QString& reason) {
        out.close();
        QFile::remove(target);
        *why = reason;
        return false;
    };
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("无法读取 %1: %2").arg(source, in.errorString()));
    QFile::remove(target);
    if (faulted("copy") || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(QStringLiteral("无法写入 %1: %2").arg(target, out.errorString()));
    // The target is made private before any data is written, so its contents are never readable by
    // others.
    MakePrivate(target);
    QByteArray block;
    // read returns an empty block both at end of file and on error; the check after the loop tells
    // the two apart.
    while (!(block = in.read(1 << 20)).isEmpty())
        if (out.write(block) != block.size())
            return fail(QStringLiteral("写入 %1 失败: %2").arg(target, out.errorString()));
    if (in.error() != QFileDevice::NoError)
        return fail(QStringLiteral("读取 %1 失败: %2").arg(source, in.errorString()));
    // flush hands Qt's buffer to the descriptor so that fsync covers every byte; any failure here
    // removes the target.
    if (!out.flush() || faulted("sync") || ::fsync(out.handle()) != 0)
        return fail(QStringLiteral("写入 %1 失败: 无法写到磁盘").arg(target));
    out.close();
    // Syncing the folder makes the entry that names the target survive a power cut as well.
    SyncFolder(QFileInfo(target).absolutePath());
    return true;
}

}  // namespace privatefiles
