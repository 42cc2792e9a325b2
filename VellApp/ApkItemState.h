// The states of an app tile, as stored in the column Status of table ApkItem.
#pragma once

enum ApkItemState : int {
    kDeleted = -7,            // final: a deleted tile never changes again
    kNotDownloaded = -6,
    kDownloading = -5,
    kDownloadError = -4,      // the download failed, or the file is no readable APK
    kPaused = -3,
    kDownloaded = -2,         // the source is the local APK
    kStarting = -1,           // installing and starting in the emulator
    kInstallingToPhone = 0,
};
