/*
 * Picks a reader by the text from the last dot of the name on; of the readers, only the DDS one
 * gets the flags.
 */
#include "images/Image.h"

#include <cstring>
#include <strings.h>

bool Image::readImageFile(const char *fileName, unsigned flags) {
    // Cleared first, so a null name or unknown extension also leaves the image empty.
    clear();
    const char *extension = fileName ? std::strrchr(fileName, '.') : nullptr;
    if (!extension) return false;
    if (strcasecmp(extension, ".qtex") == 0) return readQtex(fileName);
    if (strcasecmp(extension, ".dds") == 0) return readDds(fileName, flags);
    if (strcasecmp(extension, ".hdr") == 0) return readHdr(fileName);
    if (strcasecmp(extension, ".tga") == 0) return readTga(fileName);
    if (strcasecmp(extension, ".bmp") == 0) return readBmp(fileName);
    if (strcasecmp(extension, ".pcx") == 0) return readPcx(fileName);
    return false;
}
