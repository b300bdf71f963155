/*
 * Forwards a folder to ImageAssets, which turns URLs into paths and registers it.
 */
#include "VexloDezedozUI/ImageAssetFolders.h"

#include "ImageAssets.h"

namespace VexloDezedozUI {

void addImageAssetFolder(const QString& folder)
{
    ImageAssets::addFolder(folder);
}

} // namespace VexloDezedozUI
