#pragma once

#include <QString>

// The files the program writes hold readers' identity numbers and telephones and the operators'
// password hashes: they are readable by their owner only (files 0600, folders 0700), whatever the
// umask, and what must survive a power cut is synced to disk before it replaces anything.
namespace privatefiles {

// From now on every file and folder this process creates is its owner's only (umask 077).
void RestrictNewFiles();
// Sets the file's mode to 0600 (a folder's to 0700); false when it could not be set.
bool MakePrivate(const QString& path);
// Creates the folder (and its parents) when missing, and makes it 0700.
bool MakePrivateFolder(const QString& folder);
// Tightens the folder, every file in it and every folder below it to the owner only.
void TightenTree(const QString& folder);
// The program's own files in its data folder (cfg.ini, databases with their logs and kept copies,
// backups) and its folders there (backup, restore, before-restore), tightened to the owner. The
// folder itself is left alone: it may be the program's folder.
void TightenDataFolder(const QString& folder);
// Writes the file's data and the folder entry naming it to disk (fsync); false on an I/O error.
bool SyncFile(const QString& file);
bool SyncFolder(const QString& folder);
// Copies source to target (replacing it), private and synced; false with the reason otherwise,
// and no partial target is left.
bool CopySynced(const QString& source, const QString& target, QString* why);

}  // namespace privatefiles
