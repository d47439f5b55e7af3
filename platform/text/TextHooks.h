// What the GDI core asks of the text layer: stock fonts and font descriptions for GetObject.
#pragma once
#include "core/Types.h"

namespace plat::text {

// The stock font for a GetStockObject index (SYSTEM_FONT, DEFAULT_GUI_FONT, ...); 0 if unknown.
HFONT GetStockFont(int index);
// Copies the font's LOGFONT into out (size bytes at most); returns the bytes written, 0 on failure.
int GetFontObject(HFONT font, int size, void* out);

} // namespace plat::text
