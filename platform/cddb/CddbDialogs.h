#pragma once
// The CD-database control's dialogs: the choice among several matching discs, the disc
// information (editable or read-only), the user information (also the sign-up), the options and
// the about box. Each runs modally through ExecDialog; the controls carry object names
// ("matches", "artist", "title", "year", "genre", "category", "tracks", "notes", "email",
// "server", "submitServer", "timeout", "proxy", "proxyHost", "proxyPort", "testSubmissions") so
// that a dialog handler can work them.

#include "platform/cddb/CddbProtocol.h"
#include "platform/cddb/CddbSettings.h"

#include <vector>

// The disc the user picks among Discs; nullptr when the choice was cancelled.
CddbDiscRef ChooseCddbDisc(const std::vector<CddbDiscRef>& discs);

// Shows the disc. Editable: the user may change its texts; answers true when the user confirmed
// changes, which are then in Disc. Read-only it always answers false.
bool EditCddbDisc(CddbDisc& disc, bool editable);

// The user's e-mail address; SignUp explains first that the service needs one. True when the
// user confirmed a valid address, which is then in Info.
bool EditCddbUserInfo(CddbUserInfo& info, bool signUp);

// The server and connection settings. True when the user confirmed valid settings, which are
// then in Options.
bool EditCddbOptions(CddbOptions& options);

void ShowCddbAbout(const CddbOptions& options, const QString& cacheFolder, int cachedDiscs);
