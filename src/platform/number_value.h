#pragma once

#include <QVariant>

namespace vexo {

// True when the value holds a number of any width (int, unsigned, long, float, double).
bool isNumberValue(const QVariant &v);

} // namespace vexo
