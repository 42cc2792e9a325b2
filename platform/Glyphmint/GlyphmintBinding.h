// Glyphmint.dll bound by name. QRmain counts a missing library or export as a failed call
// (-1, nothing written).
#pragma once

#include "GlyphmintApi.h"
#include "LibraryModule.h"

class GlyphmintBinding {
public:
    GlyphmintBinding() : module_(kGlyphmintLibrary) { qrMain = module_.Resolve<GlyphmintQRmainFn>("QRmain"); }

    bool Loaded() const { return module_.Loaded(); }
    void KeepLoaded() { module_.KeepLoaded(); }

    int QRmain(const char* text, const char* bitmapPath) const { return CallOr(qrMain, -1, text, bitmapPath); }

    GlyphmintQRmainFn qrMain = nullptr;  // NULL when missing

private:
    LibraryModule module_;
};
