// The two recovery files of the temporary folder and the administrator's
// backup copy. The autosave file is written while the model has changes the
// timer caught, the error-save file when an unexpected exception ends the
// program; the next start loads whichever is there (error-save first, as it
// is the newer). The recovery format itself belongs to the model database.
//
// The temporary folder is the user's private one (0700), so no other user
// can plant or read a recovery file.
#pragma once

#include <string>

class TKorvDataBase;

std::string AutoSaveFileName();
std::string ErrorSaveFileName();

// Loads the file as the current model when it holds anything, then deletes
// it whatever happened, so a damaged recovery file is offered only once.
bool LoadAutoSave(TKorvDataBase& db);
bool LoadErrorSave(TKorvDataBase& db);
// No error when the file is absent.
void DeleteAutoSave();
void DeleteErrorSave();
// The model stays bound to its own file pair and stays modified.
bool WriteAutoSave(TKorvDataBase& db);
bool WriteErrorSave(TKorvDataBase& db);

// Saves the model into the backup folder of the settings under the file part
// of fileName (the model's own name when empty). The database ends up bound
// to the copy: the save commands call this before saving to the model's own
// file. No folder set, or one that cannot be made: nothing, silently.
void SaveBackupCopy(TKorvDataBase& db, const std::string& fileName, bool withResults);
