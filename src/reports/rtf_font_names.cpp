/*
 * Converts between Qt fonts and the single face names of a font table, using the installed fonts
 * that QFontDatabase lists. rtfFaceName adds to the family only those style words that bold and
 * italic cannot express. rtfFace reverses this by matching the whole name, or its longest known
 * leading words, against installed families, then comparing the remaining words with each style's
 * own words.
 */
#include "reports/rtf_font_names.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace vexo {

namespace {

// Words of a style name that the format says by itself (bold, italic) or that name no style at all.
bool saidByFormat(const QString &word)
{
    static const QStringList words = {QStringLiteral("Bold"),    QStringLiteral("Italic"), QStringLiteral("Oblique"),
                                      QStringLiteral("Regular"), QStringLiteral("Book"),   QStringLiteral("Normal"),
                                      QStringLiteral("Roman"),   QStringLiteral("Plain")};
    return words.contains(word, Qt::CaseInsensitive);
}

// The words of a style name that the format does not say.
QStringList ownWords(const QString &styleName)
{
    QStringList out;
    // Runs of spaces give no empty words, so "Condensed  Bold" yields just ["Condensed"].
    for (const QString &word : styleName.split(u' ', Qt::SkipEmptyParts)) {
        if (!saidByFormat(word))
            out << word;
    }
    return out;
}

bool sameWords(const QStringList &a, const QStringList &b)
{
    // Order and count must match; case is ignored.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].compare(b[i], Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

QString knownFamily(const QString &name)
{
    // Returns the family as the database spells it, so "dejavu serif" comes back with the
    // installed capitals.
    for (const QString &family : QFontDatabase::families()) {
        if (family.compare(name, Qt::CaseInsensitive) == 0)
            return family;
    }
    return {};
}

} // namespace

QString rtfFaceName(const QFont &font)
{
    const QStringList words = ownWords(font.styleName());
    // A font of family "DejaVu Serif" in style "Bold" has no own words and gives "DejaVu Serif";
    // in style "Condensed Bold" it gives "DejaVu Serif Condensed".
    return words.isEmpty() ? font.family() : font.family() + u' ' + words.join(u' ');
}

RtfFace rtfFace(const QString &name, bool bold, bool italic)
{
    if (const QString family = knownFamily(name); !family.isEmpty())
        return {family, {}};
    // The longest known family the name starts with, the rest words of one of its styles.
    const QStringList words = name.split(u' ', Qt::SkipEmptyParts);
    // The full name was tried above, so at least one word is always left for the style; "DejaVu
    // Serif Condensed" first tries family "DejaVu Serif" with rest ["Condensed"].
    for (qsizetype split = words.size() - 1; split > 0; --split) {
        const QString family = knownFamily(words.mid(0, split).join(u' '));
        if (family.isEmpty())
            continue;
        const QStringList rest = words.mid(split);
        QString match;
        for (const QString &style : QFontDatabase::styles(family)) {
            if (!sameWords(ownWords(style), rest))
                continue;
            const bool styleBold = style.contains(QStringLiteral("Bold"), Qt::CaseInsensitive);
            const bool styleItalic = style.contains(QStringLiteral("Italic"), Qt::CaseInsensitive)
                || style.contains(QStringLiteral("Oblique"), Qt::CaseInsensitive);
            // The first style whose words match is kept as a fallback; a style whose bold and
            // italic are as asked replaces it and ends the search.
            if (match.isEmpty() || (styleBold == bold && styleItalic == italic))
                match = style;
            if (styleBold == bold && styleItalic == italic)
                break;
        }
        if (!match.isEmpty())
            return {family, match};
    }
    // With no family match the name is taken as a family with no style.
    return {name, {}};
}

} // namespace vexo
