#include "platform/ui/UIWidget.h"

namespace arbook {

UIWidget::~UIWidget() = default;

}  // namespace arbook
