#pragma once

#include <QString>

class QFont;

namespace vexo {

// A font table names a face by one name. A style beyond bold and italic (a condensed width, a light
// weight) is part of that name: the family and the style's other words, as the desktop names such a
// face on its own ("DejaVu Serif" in its style "Condensed Bold" is "DejaVu Serif Condensed", bold).
QString rtfFaceName(const QFont &font);

// What a face name of a font table stands for: a family the desktop knows stays as it is; a known
// family followed by words of one of its styles is that family in that style (the one of bold and
// italic as asked where there is a choice); any other name is taken as a family.
struct RtfFace
{
    QString family;
    QString styleName;
};
RtfFace rtfFace(const QString &name, bool bold, bool italic);

} // namespace vexo
