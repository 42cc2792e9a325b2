// Progress of a transfer made by the HTTP transfer helpers, implemented by whoever wants to
// see it (the app page's items) and passed to DownloadToFile.
#pragma once

class ICurlCallbackProgress {
public:
    // libcurl's figures for this transfer only: the bytes already in the file before a resumed
    // download are not counted. A non-zero result stops the transfer.
    virtual int OnProgress(double dltotal, double dlnow, double ultotal, double ulnow) = 0;

    // Bytes that were in the target file when a resumed download started; set by the owner,
    // never read or written by the helpers.
    int resumeOffset = 0;

protected:
    ~ICurlCallbackProgress() = default;  // owners delete their own type
};
