/*
 * Hands out one process-wide image list, created on first use.
 */
#include "image_list.h"

ImageList &ImageList::shared()
{
    static ImageList list;
    return list;
}
