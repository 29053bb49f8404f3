// Image lists as the controls see them.
#pragma once

#include <QImage>

#include "platform/win/CommCtrl.h"

namespace hv {

QImage ImageListImage(HIMAGELIST list, int index);  // null for a bad list or index
bool IsImageList(HIMAGELIST list);

}  // namespace hv
