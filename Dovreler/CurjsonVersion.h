// The installed program version as the main program reads it from autoupdate\curjson: not as
// JSON but as text, so the record must be written with "versionName":"X.Y.Z","description"
// on one line, without blanks between the members.
#pragma once

#include <string>

// The version cut from one piece of the record: the text from 14 characters after the start
// of "versionName" up to 3 characters before the start of a following "description", or to
// the piece's end when none follows. Empty when the piece holds no "versionName" or the cut
// would start past its end or end before its start.
std::string CutCurjsonVersion(const std::string& piece);

// The version from the first piece that holds "versionName", reading the file line by line in
// pieces of at most 254 characters. Empty when the file cannot be opened or no piece holds it.
std::string ReadCurjsonVersion(const std::wstring& path);

// The program folder's autoupdate\curjson.
std::wstring CurjsonPath();
